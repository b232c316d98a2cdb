/*
 * Checks the preferences file format and its use. encode writes one record per call, decode reads
 * any number of records placed back to back and keeps only the fields read whole, read returns
 * nothing for a missing, empty, oversized or non-regular file, write creates the folder and
 * replaces the file, and applyToReader sets the reader's window and fonts from the last record.
 * Every path lies under the fixture's home().
 */
#include "AppTest.h"
#include "FakeReaderLink.h"
#include "PrefsFile.h"
#include "PrefsRecordFixture.h"
#include "SystemState.h"

#include <QDir>
#include <QFile>

class PrefsFileTest : public AppTest {
protected:
    QString prefsPath() const { return home() + "/.local/share/Brindlecot/Prefs"; }
};

TEST_F(PrefsFileTest, ARecordHasTheGoldenBytesAndReadsBack) {
    const QByteArray expected = defaultRecordBytes();
    // A record of height 600, width 900, size row 2, Arial for both fonts and list row 0 must
    // encode to exactly these 55 bytes.
    ASSERT_EQ(expected.size(), 55);
    const PrefsRecord r = record(600, 900, 2, "Arial", "Arial", 0);
    EXPECT_EQ(PrefsFile::encode(r), expected);

    const QList<PrefsRecord> back = PrefsFile::decode(expected);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].height, 600);
    EXPECT_EQ(back[0].width, 900);
    EXPECT_EQ(back[0].textSizeRow, 2);
    EXPECT_EQ(back[0].textFont, "Arial");
    EXPECT_EQ(back[0].listFont, "Arial");
    EXPECT_EQ(back[0].listSizeRow, 0);
}

TEST_F(PrefsFileTest, ALongNameIsCutAtACharacterBoundary) {
    const QString name = QString(200, QChar(0x00E9));  // 400 bytes of UTF-8
    const QByteArray bytes = PrefsFile::encode(record(600, 900, 0, name, "x", 0));
    // Byte 12 is the text font's length: 400 bytes are cut to 254, which ends between two-byte
    // characters, so 127 characters read back.
    EXPECT_EQ(static_cast<unsigned char>(bytes[12]), 254);
    const QList<PrefsRecord> back = PrefsFile::decode(bytes);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].textFont, QString(127, QChar(0x00E9)));
    EXPECT_EQ(back[0].listFont, "x");
}

TEST_F(PrefsFileTest, EveryRecordIsReadAndADamagedOneKeepsOnlyWholeFields) {
    const QByteArray first = PrefsFile::encode(record(700, 1000, 1, "One", "Two", 3));
    const QByteArray second = PrefsFile::encode(record(800, 1100, 4, "Three", "Four", 5));
    // Records placed back to back are all read, in order.
    QList<PrefsRecord> both = PrefsFile::decode(first + second);
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[1].width, 1100);
    EXPECT_EQ(both[1].listFont, "Four");

    // Cut inside a field: the fields before it count, none after it.
    struct Case {
        const char* name;
        int length;
        int fieldsWhole;
    } cases[] = {
        {"inside the height", 3, 0},     {"inside the width", 6, 1},      {"inside the size row", 10, 2},
        {"inside the text font", 14, 3}, {"inside the list font", 20, 4}, {"inside the list row", 25, 5},
        {"inside the colours", 30, 6},
    };
    for (const Case& c : cases) {
        const QList<PrefsRecord> got = PrefsFile::decode(first + second.left(c.length));
        // A cut second record still counts as a record, so two come back.
        ASSERT_EQ(got.size(), 2) << c.name;
        const PrefsRecord& r = got[1];
        const bool present[] = {r.height.has_value(),   r.width.has_value(),    r.textSizeRow.has_value(),
                                r.textFont.has_value(), r.listFont.has_value(), r.listSizeRow.has_value()};
        for (int f = 0; f < 6; ++f) EXPECT_EQ(present[f], f < c.fieldsWhole) << c.name << " field " << f + 1;
    }
    // A length byte that claims more than the file holds invents nothing.
    QByteArray lying = first.left(12);
    // The length byte says 200 but only three bytes follow, so no text font is read at all.
    lying.append(char(200)).append("abc");
    const QList<PrefsRecord> got = PrefsFile::decode(lying);
    ASSERT_EQ(got.size(), 1);
    EXPECT_FALSE(got[0].textFont.has_value());
}

TEST_F(PrefsFileTest, MissingEmptyAndUnreadableFilesGiveNothing) {
    EXPECT_TRUE(PrefsFile::read().isEmpty());
    EXPECT_FALSE(QDir(home() + "/.local/share/Brindlecot").exists());  // a reader creates nothing
    writeFile(".local/share/Brindlecot/Prefs", QByteArray());
    EXPECT_TRUE(PrefsFile::read().isEmpty());
    // Zero bytes are valid records, 21 bytes each: a few of them are read...
    writeFile(".local/share/Brindlecot/Prefs", QByteArray(10 * 21, '\0'));
    // 210 zero bytes make ten records of 21 bytes each.
    EXPECT_EQ(PrefsFile::read().size(), 10);
    // ...but a file far larger than the one record ever written is damaged,
    // and a pipe or a folder is no file at all.
    for (const TestSupport::OddFile& odd : TestSupport::oddFiles(100 * 1024 * 1024)) {
        QFile::remove(prefsPath());
        odd.make(prefsPath());
        EXPECT_TRUE(PrefsFile::read().isEmpty()) << odd.name;
        // Removes the folder case so the next odd file can be made at the same path; rmdir fails
        // harmlessly when the path is not a folder.
        QDir().rmdir(prefsPath());
    }
}

TEST_F(PrefsFileTest, WritingCreatesTheFolderAndReplacesTheFile) {
    ASSERT_TRUE(PrefsFile::write(record(650, 950, 1, "A", "B", 2)));
    ASSERT_TRUE(PrefsFile::write(record(600, 900, 2, "Arial", "Arial", 0)));
    EXPECT_EQ(readFile(prefsPath()), PrefsFile::encode(record(600, 900, 2, "Arial", "Arial", 0)));
    // The folder holds only the new Prefs file afterwards, with no other file left beside it.
    EXPECT_EQ(QDir(home() + "/.local/share/Brindlecot").entryList(QDir::Files), QStringList{"Prefs"});
}

TEST_F(PrefsFileTest, WritingFailsWhereTheFolderCannotBe) {
    writeFile(".local/share/Brindlecot", "a file in the folder's place");
    EXPECT_FALSE(PrefsFile::write(record(600, 900, 2, "Arial", "Arial", 0)));
    QFile::remove(home() + "/.local/share/Brindlecot");
    QDir(home() + "/.local/share").removeRecursively();
    // With .local/share itself gone, write fails as well and does not create it again.
    EXPECT_FALSE(PrefsFile::write(record(600, 900, 2, "Arial", "Arial", 0)));
    EXPECT_FALSE(QDir(home() + "/.local/share").exists());
}

TEST_F(PrefsFileTest, StartUpAppliesTheLastRecordAndSkipsWhatDoesNotFit) {
    // The installed list decides which stored names count, and matching ignores letter case.
    SystemState::setInstalledFontsForTests(QStringList{"Alpha", "Beta", "Arial", "Gamma"});
    FakeReaderLink reader;
    reader.fontEntry = 2;
    writeFile(".local/share/Brindlecot/Prefs", PrefsFile::encode(record(700, 1000, 0, "Alpha", "Alpha", 0)) +
                                                   PrefsFile::encode(record(750, 1050, 4, "gamma", "beta", 18)));
    PrefsFile::applyToReader(reader);
    EXPECT_EQ(reader.window->size(), QSize(1050, 750));
    // Size rows map to pixel sizes as row + 12: text row 4 gives 16 px, and list row 18 gives 30
    // px.
    EXPECT_EQ(reader.textSize(), 16);
    EXPECT_EQ(reader.sizeEntry, 4);
    EXPECT_EQ(reader.textFamily(), "Gamma");  // as the Font menu writes it
    // The Font menu entry becomes Gamma's row in the installed list, 3.
    EXPECT_EQ(reader.fontEntry, 3);
    // The list font keeps the stored spelling "beta", unlike the text font.
    EXPECT_EQ(reader.listFamily(), "beta");
    EXPECT_EQ(reader.listSize(), 30);

    // Out of range, not installed, too small: skipped or raised; nothing fails.
    writeFile(".local/share/Brindlecot/Prefs", PrefsFile::encode(record(10, -5, 19, "Nowhere", "Nowhere", -1)));
    PrefsFile::applyToReader(reader);
    // The window ends at 900x600, the least size; the other fields change nothing.
    EXPECT_EQ(reader.window->size(), QSize(900, 600));
    EXPECT_EQ(reader.textSize(), 16);
    EXPECT_EQ(reader.sizeEntry, 4);
    EXPECT_EQ(reader.textFamily(), "Gamma");
    EXPECT_EQ(reader.fontEntry, 3);
    EXPECT_EQ(reader.listFamily(), "beta");
    EXPECT_EQ(reader.listSize(), 30);

    // Cut inside the list font: the fields read whole are applied, nothing after.
    writeFile(".local/share/Brindlecot/Prefs", PrefsFile::encode(record(800, 1200, 0, "Alpha", "Alpha", 0)).left(19));
    PrefsFile::applyToReader(reader);
    EXPECT_EQ(reader.window->size(), QSize(1200, 800));
    EXPECT_EQ(reader.textSize(), 12);
    EXPECT_EQ(reader.textFamily(), "Alpha");
    EXPECT_EQ(reader.fontEntry, 0);
    EXPECT_EQ(reader.listFamily(), "beta");
    EXPECT_EQ(reader.listSize(), 30);
}

TEST_F(PrefsFileTest, AStoredFontAlreadyMarkedChangesNothingAndFontZeroStillApplies) {
    SystemState::setInstalledFontsForTests(QStringList{"Alpha", "Beta", "Arial"});
    FakeReaderLink reader;
    reader.fontEntry = 2;
    // "ARIAL" matches entry 2, which is already checked, so neither the menu nor the text view's
    // font changes.
    writeFile(".local/share/Brindlecot/Prefs", PrefsFile::encode(record(600, 900, 2, "ARIAL", "Arial", 0)));
    PrefsFile::applyToReader(reader);
    EXPECT_EQ(reader.textFamily(), "Arial");
    EXPECT_EQ(reader.fontEntry, 2);
    EXPECT_EQ(reader.textFontChanges, 0);

    // Row 0 is applied like any other, moving the Font menu entry from 2 to 0.
    writeFile(".local/share/Brindlecot/Prefs", PrefsFile::encode(record(600, 900, 2, "alpha", "Arial", 0)));
    PrefsFile::applyToReader(reader);
    EXPECT_EQ(reader.textFamily(), "Alpha");
    EXPECT_EQ(reader.fontEntry, 0);
}
