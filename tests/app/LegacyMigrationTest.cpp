/*
 * Exercises LegacyMigration's move of old data from the legacy base into the current folders. The
 * Sections folder goes to a sections folder under Documents, with items renamed to .brc unless the
 * .Update_brc marker already exists, and the History file goes to the data folder under
 * .local/share. Each test lays out files under the fixture's test home, runs the three steps and
 * the report in start order through migrate(), and then checks folder listings, file contents,
 * permissions and the recorded messages. Items that cannot be moved stay where they are and are
 * named once; the record at LegacyMigration::reportedPath keeps which ones were named across
 * starts.
 */
#include "AppTest.h"
#include "Folders.h"
#include "LegacyMigration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

class LegacyMigrationTest : public AppTest {
protected:
    QString legacy() const { return legacyBase() + "/Sections"; }
    QString sections() const { return home() + "/Documents/Brindlecot/Sections"; }
    // The marker whose presence turns the renaming to .brc off.
    QString marker() const { return home() + "/.config/.Update_brc"; }

    // Hidden entries are listed too, so a dot file left behind shows up; sorting by name allows
    // exact list comparison.
    QStringList names(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Read-only for everyone, so the move has to lift the lock itself.
    void lock(const QString& path) {
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    bool locked(const QString& path) const { return !(QFile::permissions(path) & QFile::WriteOwner); }

    // The three steps in the order of a start's opening, and their report.
    void migrate() {
        LegacyMigration migration;
        migration.UpdateBRC();
        migration.MoveFiles();
        migration.MoveHistory();
        migration.reportLeftBehind();
    }
};

TEST_F(LegacyMigrationTest, SectionsFilesAreRenamedAndMovedAndTheMarkerWritten) {
    // The names cover each rename case: an extension replaced, a name without one gaining .brc,
    // .brc kept, a.b.txt cut at its first dot to a.brc, an upper-case .BRC kept as it is, a
    // dotless name ending in brc kept, and a read-only file.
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
    // Five bytes come before the 15 characters of the text, 20 bytes in all.
    QByteArray expected = QByteArray::fromHex("000000030F");
    expected += "Updated to brc.";
    EXPECT_EQ(readFile(marker()), expected);
    EXPECT_EQ(expected.size(), 20);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LegacyMigrationTest, NothingLegacyTouchesNothing) {
    // With nothing at the legacy base, neither destination folder nor the marker is created.
    migrate();
    EXPECT_FALSE(QFileInfo::exists(home() + "/Documents/Brindlecot"));
    EXPECT_FALSE(QFileInfo::exists(home() + "/.local/share/Brindlecot"));
    EXPECT_FALSE(QFileInfo::exists(marker()));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LegacyMigrationTest, AnEmptyLegacyFolderMakesTheSectionsFolderAndNoMarker) {
    QDir().mkpath(legacy());
    migrate();
    // The sections folder is made even for an empty legacy folder, but with nothing renamed no
    // marker is written, and the empty legacy folder is left in place.
    EXPECT_TRUE(QFileInfo(sections()).isDir());
    EXPECT_TRUE(QFileInfo(legacy()).isDir());
    EXPECT_FALSE(QFileInfo::exists(marker()));
}

TEST_F(LegacyMigrationTest, WithTheMarkerItemsMoveUnderTheirOwnNames) {
    // With the marker already present, items keep their names and the marker is left as it was.
    writeFile(".config/.Update_brc", "present");
    writeFile("bundle/Sections/Chapter.txt", "c");
    migrate();
    EXPECT_EQ(names(sections()), QStringList{"Chapter.txt"});
    EXPECT_FALSE(QFileInfo::exists(legacy()));
    EXPECT_EQ(readFile(marker()), "present");
}

TEST_F(LegacyMigrationTest, TheHistoryFileMovesUnchanged) {
    // The content includes non-text bytes, all of which must arrive as written.
    const QByteArray history = QByteArray::fromHex("00000004") + "/a/b";
    writeFile("bundle/History", history);
    migrate();
    EXPECT_EQ(readFile(home() + "/.local/share/Brindlecot/History"), history);
    EXPECT_FALSE(QFileInfo::exists(legacyBase() + "/History"));
}

// Each kind of item that cannot be moved stays where it was, whatever stood
// in its way stays as it was, and one message names the item and says why.
// The next start names none of them again.
TEST_F(LegacyMigrationTest, WhatStaysBehindIsNamedOnceWithItsReason) {
    struct Case {
        const char* name;
        std::function<void()> lay;  // the legacy items and what stands in their way
        QByteArray stays;           // below the legacy base, as the file system spells it
        QString reason;             // a piece of the message
        QStringList sectionsAfter;  // what the sections folder holds afterwards
    };
    const Case cases[] = {
        {"its place is taken",
         [&] {
             writeFile("bundle/Sections/Kept.brc", "legacy");
             writeFile("Documents/Brindlecot/Sections/Kept.brc", "current");
         },
         "Sections/Kept.brc", sections() + " already holds an item of that name", {"Kept.brc"}},
        {"two names that both become a.brc",
         [&] {
             // Both names would become a.brc; a.rtf is expected to take it, and a.txt to stay
             // behind.
             writeFile("bundle/Sections/a.rtf", "rtf");
             writeFile("bundle/Sections/a.txt", "txt");
         },
         "Sections/a.txt", "its new name a.brc is taken", {"a.brc"}},
        {"a name that is not UTF-8",
         [&] {
             QDir().mkpath(legacy());
             // The file is made with the system open call on raw bytes, so its name keeps the byte
             // that is not UTF-8.
             const QByteArray path = QFile::encodeName(legacy()) + "/b\xE9" "d.txt";
             const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0600);
             ASSERT_GE(fd, 0);
             ::close(fd);
         },
         "Sections/b\xE9" "d.txt", "not UTF-8", {}},
        {"a relative link",
         [&] {
             writeFile("bundle/Kept/Book.brc", "kept elsewhere");
             QDir().mkpath(legacy());
             // The link climbs one level up from the legacy folder; read from the sections folder
             // the same text would point somewhere else, so it cannot be moved as it is.
             ASSERT_TRUE(::symlink("../Kept/Book.brc", QFile::encodeName(legacy() + "/Book.brc").constData()) == 0);
         },
         "Sections/Book.brc", "would lead nowhere from " + sections(), {}},
        {"a link to nothing",
         [&] {
             QDir().mkpath(legacy());
             ASSERT_TRUE(::symlink("/nowhere/Book.brc", QFile::encodeName(legacy() + "/Book.brc").constData()) == 0);
         },
         "Sections/Book.brc", "a symbolic link to nothing", {}},
        {"the history's place is taken",
         [&] {
             writeFile("bundle/History", "legacy history");
             writeFile(".local/share/Brindlecot/History", "current history");
         },
         "History", home() + "/.local/share/Brindlecot already holds an item of that name", {}},
        {"a relative history link",
         [&] {
             writeFile("bundle/Old/History", "legacy history");
             // Relative to the legacy base, the history link would not resolve from the data
             // folder.
             ASSERT_TRUE(::symlink("Old/History", QFile::encodeName(legacyBase() + "/History").constData()) == 0);
         },
         "History", "would lead nowhere from " + home() + "/.local/share/Brindlecot", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a clean home: the legacy, documents and data folders, the marker,
        // the report record and the messages are all cleared.
        for (const char* folder : {"bundle", "Documents/Brindlecot", ".local/share/Brindlecot"})
            QDir(home() + "/" + folder).removeRecursively();
        QFile::remove(marker());
        QFile::remove(LegacyMigration::reportedPath());
        dialogs.messages.clear();
        c.lay();

        // Built from encoded bytes, so the non-UTF-8 case can be found with lstat. lstat does not
        // follow links, so a dangling link still counts as present.
        const QByteArray stays = QFile::encodeName(legacyBase()) + "/" + c.stays;
        struct stat status {};
        migrate();
        EXPECT_EQ(dialogs.messages.size(), 1);
        const QString message = dialogs.messages.value(0);
        // A name that is not UTF-8 is shown with the replacement character.
        EXPECT_TRUE(message.contains(QString::fromUtf8(stays) + "\n")) << message.toStdString();
        EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
        EXPECT_EQ(::lstat(stays.constData(), &status), 0);
        EXPECT_EQ(names(sections()), c.sectionsAfter);
        // A second start tries again but adds no message, because the report record remembers the
        // item.
        migrate();
        EXPECT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(::lstat(stays.constData(), &status), 0);
    }
}

TEST_F(LegacyMigrationTest, ClashesReplaceNothing) {
    writeFile("bundle/Sections/Chapter.txt", "legacy txt");
    writeFile("bundle/Sections/Chapter.brc", "legacy brc");
    writeFile("bundle/Sections/Kept.brc", "legacy kept");
    writeFile("Documents/Brindlecot/Sections/Kept.brc", "current kept");
    writeFile("bundle/History", "legacy history");
    writeFile(".local/share/Brindlecot/History", "current history");
    migrate();

    // The rename that would replace stays undone, and is tried again at the next start.
    EXPECT_FALSE(QFileInfo::exists(marker()));
    EXPECT_EQ(names(sections()), (QStringList{"Chapter.brc", "Kept.brc"}));
    EXPECT_EQ(readFile(sections() + "/Chapter.brc"), "legacy brc");
    EXPECT_EQ(readFile(sections() + "/Kept.brc"), "current kept");
    EXPECT_EQ(names(legacy()), (QStringList{"Chapter.txt", "Kept.brc"}));
    EXPECT_EQ(readFile(home() + "/.local/share/Brindlecot/History"), "current history");
    EXPECT_EQ(readFile(legacyBase() + "/History"), "legacy history");
}

// Items already named are tried again silently and move once they can; an
// item that stays behind for the first time is named, and only it.
TEST_F(LegacyMigrationTest, ItemsNamedOnceAreTriedAgainAndNewOnesNamed) {
    writeFile("bundle/Sections/Kept.brc", "legacy kept");
    writeFile("Documents/Brindlecot/Sections/Kept.brc", "current kept");
    migrate();
    // The second start does not name Kept.brc again.
    migrate();
    ASSERT_EQ(dialogs.messages.size(), 1);

    writeFile("bundle/Sections/Other.brc", "legacy other");
    writeFile("Documents/Brindlecot/Sections/Other.brc", "current other");
    migrate();
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].contains(legacy() + "/Other.brc\n"));
    // The new message names only the newly stuck item.
    EXPECT_FALSE(dialogs.messages[1].contains("Kept.brc"));

    // The places come free: both move, silently, and nothing is kept of the report.
    QFile::remove(sections() + "/Kept.brc");
    QFile::remove(sections() + "/Other.brc");
    migrate();
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(names(sections()), (QStringList{"Kept.brc", "Other.brc"}));
    EXPECT_EQ(readFile(sections() + "/Other.brc"), "legacy other");
    EXPECT_FALSE(QFileInfo::exists(legacy()));
    // With nothing left behind, the report record is deleted.
    EXPECT_FALSE(QFileInfo::exists(LegacyMigration::reportedPath()));

    // So the same name staying behind later is news again.
    writeFile("bundle/Sections/Kept.brc", "legacy kept again");
    migrate();
    EXPECT_EQ(dialogs.messages.size(), 3);
}

// A link moves when it still leads to its file from the sections folder:
// an absolute one, or a relative one that climbs to the root first.
TEST_F(LegacyMigrationTest, LinksThatStillLeadToTheirFileAreMoved) {
    const QString target = writeFile("elsewhere/Book.brc", "book");
    QDir().mkpath(legacy());
    // The relative target is the absolute path without its leading slash, behind 32 steps up.
    // Steps up that go past the root stay at the root, so the link resolves the same from both
    // folders.
    const QByteArray climbing = QByteArray("../").repeated(32) + QFile::encodeName(target).mid(1);
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(legacy() + "/Absolute.brc").constData()),
              0);
    ASSERT_EQ(::symlink(climbing.constData(), QFile::encodeName(legacy() + "/Climbing.brc").constData()), 0);
    migrate();
    EXPECT_EQ(names(sections()), (QStringList{"Absolute.brc", "Climbing.brc"}));
    EXPECT_EQ(readFile(sections() + "/Climbing.brc"), "book");
    EXPECT_FALSE(QFileInfo::exists(legacy()));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LegacyMigrationTest, ASectionsFolderThatCannotBeMadeIsReported) {
    // A file where the documents folder should be makes the sections folder impossible to create.
    writeFile("Documents/Brindlecot", "a file in the folder's place");
    writeFile("bundle/Sections/Chapter.brc", "c");
    writeFile("bundle/History", "h");
    migrate();
    // That failure gives one fixed message and no report of the items.
    EXPECT_EQ(dialogs.messages, QStringList{"Error in Move. Unable to create folder."});
    EXPECT_EQ(names(legacy()), QStringList{"Chapter.brc"});
    // The history still moves.
    EXPECT_EQ(readFile(home() + "/.local/share/Brindlecot/History"), "h");
}

TEST_F(LegacyMigrationTest, TheDefaultBaseIsTheBundleNotTheWorkingFolder) {
    // Clearing the test override makes defaultBase fall back to its own default.
    LegacyMigration::setDefaultBaseForTests(QString());
    EXPECT_EQ(LegacyMigration::defaultBase(), Folders::bundleContents());
    EXPECT_TRUE(QDir::isAbsolutePath(LegacyMigration::defaultBase()));
}
