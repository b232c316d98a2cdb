/*
 * Checks that the main window stores its size and last font under the name of the selected history
 * entry once a user resize settles. Nothing may be stored when Auto Adjust is off, when the text
 * is empty, when the size was restored from file, or when the entry name is unusable. SetUp turns
 * Auto Adjust on, puts text in the reader, selects doc.txt and sets font 7, so a plain resize
 * meets every condition for storing.
 */
#include "ReaderFixture.h"

#include "BinaryFile.h"
#include "Menu.h"
#include "MenuModel.h"

#include <QTest>

class WindowSizeTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        ::AutoAdjust()->setHasCheckMark(true);
        w->TextDisplay()->setText("text");
        w->windowSize().SelectedHistoryMenuItem = "doc.txt";
        w->LastFontUsed = 7;
    }
    QString settings(const QString& name) const { return home() + "/.config/Brindlecot Settings/" + name; }
    // Expected settings bytes: width, height and font as three int32 values, in that order.
    static QByteArray sizeFile(std::int32_t width, std::int32_t height, std::int32_t font) {
        BinaryWriter writer;
        for (std::int32_t v : {width, height, font}) writer.writeInt32(v);
        return writer.data();
    }
    // Waits out the settling delay after a resize, so a test can check what was written once the
    // window would have stored.
    void waitForResizeToSettle() {
        EXPECT_TRUE(w->resizeSettling());  // else there would be nothing to wait for
        ASSERT_TRUE(QTest::qWaitFor([this] { return !w->resizeSettling(); }, 5000));
    }
};

TEST_F(WindowSizeTest, AUserResizeIsStoredOnceItSettles) {
    // The opening sets SkipResize and the first resize clears it, so that resize is stored.
    EXPECT_TRUE(w->windowSize().SkipResize);
    w->resize(1000, 700);  // as the user's drag would
    EXPECT_FALSE(w->windowSize().SkipResize);
    EXPECT_FALSE(QFile::exists(settings("doc.txt")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(settings("doc.txt")); }, 5000));
    const QByteArray bytes = readFile(settings("doc.txt"));
    EXPECT_EQ(bytes, sizeFile(1000, 700, 7));
    // Pins the first four bytes, the width, to a fixed sequence, so a change in BinaryWriter's
    // byte order shows up here and not only in sizeFile.
    EXPECT_EQ(bytes.left(4), QByteArray("\x00\x00\x03\xE8", 4));
}

TEST_F(WindowSizeTest, NothingIsStoredWithoutAutoAdjustOrText) {
    ::AutoAdjust()->setHasCheckMark(false);
    w->resize(1000, 700);
    waitForResizeToSettle();
    ::AutoAdjust()->setHasCheckMark(true);
    w->TextDisplay()->setText("");
    w->resize(1010, 710);
    waitForResizeToSettle();
    EXPECT_FALSE(QFile::exists(settings("doc.txt")));
}

TEST_F(WindowSizeTest, ARestoreWritesNothingBack) {
    const QByteArray stored = sizeFile(1100, 750, 3);
    writeFile(".config/Brindlecot Settings/doc.txt", stored);
    // Restoring sets the window to 1100 by 750 and sets SkipResize, so the resize it causes is not
    // written back. The stored font 3 does not replace LastFontUsed.
    w->windowSize().GetWindow("doc.txt");
    EXPECT_EQ(w->size(), QSize(1100, 750));
    EXPECT_TRUE(w->windowSize().SkipResize);
    waitForResizeToSettle();
    EXPECT_EQ(readFile(settings("doc.txt")), stored);
    EXPECT_EQ(w->LastFontUsed, 7);
}

// What a name may store is the window size subsystem's to decide; here the
// window hands it every user resize, bad names included.
TEST_F(WindowSizeTest, AResizeUnderABadEntryNameStoresNothing) {
    // An empty name, dot, dot-dot, a name with a slash and one holding a NUL: none may store
    // anything, either in the settings folder or one level above it.
    for (const QString& name :
         {QString(), QString("."), QString(".."), QString("a/b"), QString("a") + QChar(0) + "b"}) {
        w->windowSize().SelectedHistoryMenuItem = name;
        w->windowSize().SkipResize = false;
        w->Event_Resized();
    }
    EXPECT_TRUE(QDir(home() + "/.config/Brindlecot Settings").isEmpty());
    EXPECT_FALSE(QFile::exists(home() + "/.config/a"));

    // Only a regular file is replaced.
    QDir().mkpath(settings("folder"));
    // A folder already under the name must stay a folder.
    w->windowSize().SelectedHistoryMenuItem = "folder";
    w->Event_Resized();
    EXPECT_TRUE(QFileInfo(settings("folder")).isDir());
}
