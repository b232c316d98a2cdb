/*
 * Checks WindowSize, which keeps a window's width, height and Font menu entry for each History
 * entry as a file in the settings folder under .config, and brings them back by asking the link to
 * resize the window. SetUp builds a new FakeReaderLink and a WindowSize over it, and the link
 * records every resize it is asked for. Tests cover the stored bytes, reading them back, entries
 * with no file, refused names, damaged or odd files, and a folder that must not be replaced.
 */
#include "AppTest.h"
#include "BinaryFile.h"
#include "FakeReaderLink.h"
#include "WindowSize.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The size kept per History entry, against a stand-in for the main window.
class WindowSizeTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        link = std::make_unique<FakeReaderLink>();
        windowSize_ = std::make_unique<WindowSize>(*link);
    }
    void TearDown() override {
        windowSize_.reset();
        AppTest::TearDown();
        link.reset();
    }
    WindowSize& windowSize() { return *windowSize_; }
    QString settings(const QString& name) const { return home() + "/.config/Brindlecot Settings/" + name; }
    // Builds the expected file contents: width, height and font, each written as an Int32 through
    // BinaryWriter.
    static QByteArray sizeFile(std::int32_t width, std::int32_t height, std::int32_t font) {
        BinaryWriter writer;
        for (std::int32_t v : {width, height, font}) writer.writeInt32(v);
        return writer.data();
    }

    std::unique_ptr<FakeReaderLink> link;
    std::unique_ptr<WindowSize> windowSize_;
};

// Width, height and the Font menu entry, as Int32s; brought back through the
// window's own resize, which never counts as the user's.
TEST_F(WindowSizeTest, ASizeIsStoredAndBroughtBackThroughTheWindow) {
    windowSize().SaveWindow("doc.txt", 1000, 700, 7);
    EXPECT_EQ(readFile(settings("doc.txt")), sizeFile(1000, 700, 7));
    windowSize().GetWindow("doc.txt");
    EXPECT_EQ(link->resizes, std::vector<QSize>{QSize(1000, 700)});

    windowSize().SaveWindow("doc.txt", 1100, 750, 3);
    EXPECT_EQ(readFile(settings("doc.txt")), sizeFile(1100, 750, 3));
    // An entry with no size kept leaves the window as it is.
    windowSize().GetWindow("other.txt");
    EXPECT_EQ(link->resizes.size(), 1u);
}

TEST_F(WindowSizeTest, BadNamesAndDamagedFilesDoNothing) {
    // Empty, ".", "..", a name with a slash and a name with an embedded NUL are all refused for
    // both saving and reading, so nothing appears in the settings folder and "a/b" cannot reach
    // outside it.
    for (const QString& name :
         {QString(), QString("."), QString(".."), QString("a/b"), QString("a") + QChar(0) + "b"}) {
        windowSize().SaveWindow(name, 1000, 700, 7);
        windowSize().GetWindow(name);
    }
    EXPECT_TRUE(QDir(home() + "/.config/Brindlecot Settings").isEmpty());
    EXPECT_FALSE(QFile::exists(home() + "/.config/a"));

    // Each file must be rejected before any resize: too short, a zero or negative dimension, or
    // far more bytes than three Int32s.
    const std::pair<const char*, QByteArray> damaged[] = {
        {"empty", QByteArray()},
        {"short", sizeFile(1000, 700, 0).left(7)},
        {"zero width", sizeFile(0, 700, 0)},
        {"negative height", sizeFile(1000, -1, 0)},
        {"far larger than a size", sizeFile(1000, 700, 0) + QByteArray(64 * 1024, '\0')},
    };
    for (const auto& [name, bytes] : damaged) {
        writeFile(QString(".config/Brindlecot Settings/") + name, bytes);
        windowSize().GetWindow(name);
        EXPECT_TRUE(link->resizes.empty()) << name;
    }
    // A pipe, a folder and a 64 MiB file in place of a size file are refused as well.
    for (const TestSupport::OddFile& odd : TestSupport::oddFiles(64 * 1024 * 1024)) {
        odd.make(settings(odd.name));
        windowSize().GetWindow(odd.name);
        EXPECT_TRUE(link->resizes.empty()) << odd.name;
    }

    // Only a regular file is replaced.
    QDir().mkpath(settings("folder"));
    windowSize().SaveWindow("folder", 1000, 700, 7);
    EXPECT_TRUE(QFileInfo(settings("folder")).isDir());
}
