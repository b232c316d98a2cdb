#include "AppTest.h"
#include "Folders.h"
#include "LegacyMigration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

class LegacyMigrationTest : public AppTest {
protected:
    QString legacy() const { return legacyBase() + "/Sections"; }
    QString sections() const { return home() + "/Documents/Brindlecot/Sections"; }
    QString marker() const { return home() + "/.config/.Update_brc"; }

    QStringList names(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    void lock(const QString& path) {
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    bool locked(const QString& path) const { return !(QFile::permissions(path) & QFile::WriteOwner); }

    // The three steps in the order of a start's opening.
    void migrate() {
        LegacyMigration migration;
        migration.UpdateBRC();
        migration.MoveFiles();
        migration.MoveHistory();
    }
};

TEST_F(LegacyMigrationTest, SectionsFilesAreRenamedAndMovedAndTheMarkerWritten) {
    const char* const before[] = {"Chapter.txt", "Notes", "Book.brc", "a.b.txt", "Upper.BRC", "abrc", "Locked.txt"};
    for (const char* name : before) writeFile(QString("bundle/Sections/") + name, name);
    lock(legacy() + "/Locked.txt");
    writeFile("bundle/Sections/.hidden.txt", "hidden");
    lock(legacy() + "/.hidden.txt");
    migrate();

    EXPECT_EQ(names(sections()),
              QStringList({"Book.brc", "Chapter.brc", "Locked.brc", "Notes.brc", "Upper.BRC", "a.brc", "abrc"}));
    EXPECT_EQ(readFile(sections() + "/Chapter.brc"), "Chapter.txt");
    EXPECT_EQ(readFile(sections() + "/a.brc"), "a.b.txt");
    EXPECT_FALSE(locked(sections() + "/Locked.brc"));
    // The hidden item is unlocked but keeps its name and its place, and so keeps the folder.
    EXPECT_EQ(names(legacy()), QStringList{".hidden.txt"});
    EXPECT_FALSE(locked(legacy() + "/.hidden.txt"));
    QByteArray expected = QByteArray::fromHex("000000030F");
    expected += "Updated to brc.";
    EXPECT_EQ(readFile(marker()), expected);
    EXPECT_EQ(expected.size(), 20);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LegacyMigrationTest, NothingLegacyTouchesNothing) {
    migrate();
    EXPECT_FALSE(QFileInfo::exists(home() + "/Documents/Brindlecot"));
    EXPECT_FALSE(QFileInfo::exists(home() + "/.local/share/Brindlecot"));
    EXPECT_FALSE(QFileInfo::exists(marker()));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LegacyMigrationTest, AnEmptyLegacyFolderMakesTheSectionsFolderAndNoMarker) {
    QDir().mkpath(legacy());
    migrate();
    EXPECT_TRUE(QFileInfo(sections()).isDir());
    EXPECT_TRUE(QFileInfo(legacy()).isDir());
    EXPECT_FALSE(QFileInfo::exists(marker()));
}

TEST_F(LegacyMigrationTest, WithTheMarkerItemsMoveUnderTheirOwnNames) {
    writeFile(".config/.Update_brc", "present");
    writeFile("bundle/Sections/Chapter.txt", "c");
    migrate();
    EXPECT_EQ(names(sections()), QStringList{"Chapter.txt"});
    EXPECT_FALSE(QFileInfo::exists(legacy()));
    EXPECT_EQ(readFile(marker()), "present");
}

TEST_F(LegacyMigrationTest, TheHistoryFileMovesUnchanged) {
    const QByteArray history = QByteArray::fromHex("00000004") + "/a/b";
    writeFile("bundle/History", history);
    migrate();
    EXPECT_EQ(readFile(home() + "/.local/share/Brindlecot/History"), history);
    EXPECT_FALSE(QFileInfo::exists(legacyBase() + "/History"));
}

TEST_F(LegacyMigrationTest, ClashesReplaceNothingAndStopNothing) {
    // Two legacy items that would take one name, and items whose places are taken.
    writeFile("bundle/Sections/Chapter.txt", "legacy txt");
    writeFile("bundle/Sections/Chapter.brc", "legacy brc");
    writeFile("bundle/Sections/Kept.brc", "legacy kept");
    writeFile("Documents/Brindlecot/Sections/Kept.brc", "current kept");
    writeFile("bundle/History", "legacy history");
    writeFile(".local/share/Brindlecot/History", "current history");
    migrate();

    // The rename that would replace stays undone, and is tried again at the next start.
    EXPECT_FALSE(QFileInfo::exists(marker()));
    EXPECT_EQ(readFile(sections() + "/Chapter.brc"), "legacy brc");
    EXPECT_EQ(readFile(sections() + "/Chapter.txt"), "legacy txt");
    EXPECT_EQ(readFile(sections() + "/Kept.brc"), "current kept");
    EXPECT_EQ(names(legacy()), QStringList{"Kept.brc"});
    EXPECT_EQ(readFile(home() + "/.local/share/Brindlecot/History"), "current history");
    EXPECT_EQ(readFile(legacyBase() + "/History"), "legacy history");
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LegacyMigrationTest, ASectionsFolderThatCannotBeMadeIsReported) {
    writeFile("Documents/Brindlecot", "a file in the folder's place");
    writeFile("bundle/Sections/Chapter.brc", "c");
    writeFile("bundle/History", "h");
    migrate();
    EXPECT_EQ(dialogs.messages, QStringList{"Error in Move. Unable to create folder."});
    EXPECT_EQ(names(legacy()), QStringList{"Chapter.brc"});
    // The history still moves.
    EXPECT_EQ(readFile(home() + "/.local/share/Brindlecot/History"), "h");
}

TEST_F(LegacyMigrationTest, TheDefaultBaseIsTheBundleNotTheWorkingFolder) {
    LegacyMigration::setDefaultBaseForTests(QString());
    EXPECT_EQ(LegacyMigration::defaultBase(), Folders::bundleContents());
    EXPECT_TRUE(QDir::isAbsolutePath(LegacyMigration::defaultBase()));
}
