#include "AppTest.h"
#include "BinaryFile.h"
#include "Errors.h"
#include "FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using BinaryFileTest = AppTest;

TEST_F(BinaryFileTest, WritesBigEndianInt32AndPString) {
    BinaryWriter w;
    w.writeInt32(1000);
    w.writeInt32(-2);
    w.writePString("Été");
    w.writePString("");
    EXPECT_EQ(w.data(), QByteArray::fromHex("000003e8fffffffe05c38974c3a900"));

    BinaryReader r(w.data());
    EXPECT_EQ(r.readInt32(), 1000);
    EXPECT_EQ(r.readInt32(), -2);
    EXPECT_EQ(r.readPString(), "Été");
    EXPECT_EQ(r.readPString(), "");
    EXPECT_TRUE(r.atEnd());
}

TEST_F(BinaryFileTest, LongTextIsCutAtACharacterBoundary) {
    // 127 two-byte letters make 254 bytes; one more would split a character at 255.
    const QString text = QString(128, QChar(0xE9));
    BinaryWriter w;
    w.writePString(text);
    ASSERT_EQ(static_cast<unsigned char>(w.data().at(0)), 254);
    EXPECT_EQ(BinaryReader(w.data()).readPString(), QString(127, QChar(0xE9)));
    EXPECT_EQ(BinaryFile::utf8Fitting("abc", 255), QByteArray("abc"));
}

TEST_F(BinaryFileTest, ShortDataIsAnErrorNotInventedValues) {
    struct Case {
        const char* name;
        QByteArray data;
        bool pstring;
    };
    const Case cases[] = {
        {"empty int", QByteArray(), false},
        {"three bytes", QByteArray::fromHex("000001"), false},
        {"empty pstring", QByteArray(), true},
        {"length past the end", QByteArray::fromHex("ff6162"), true},
    };
    for (const Case& c : cases) {
        BinaryReader r(c.data);
        if (c.pstring)
            EXPECT_THROW(r.readPString(), IOError) << c.name;
        else
            EXPECT_THROW(r.readInt32(), IOError) << c.name;
    }
}

TEST_F(BinaryFileTest, InvalidUtf8FallsBackToLatin1) {
    BinaryReader r(QByteArray::fromHex("02e974"));
    EXPECT_EQ(r.readPString(), QString::fromLatin1("\xe9t"));
}

TEST_F(BinaryFileTest, AtomicWriteReplacesAndAFailedWriteKeepsTheOldFile) {
    const QString path = home() + "/data.bin";
    BinaryFile::writeAtomically(path, "old");
    BinaryFile::writeAtomically(path, "new");
    EXPECT_EQ(readFile(path), QByteArray("new"));

    // A write that cannot even start throws and leaves nothing behind.
    BinaryFile::writeAtomically(home() + "/plain", "file");
    EXPECT_THROW(BinaryFile::writeAtomically(home() + "/plain/f", "x"), IOError);
    EXPECT_EQ(readFile(home() + "/plain"), QByteArray("file"));
}

namespace {
// Runs `write` in a child process on a full disk (its files cannot grow past
// `limit` bytes) and returns "returned", or "threw: " and the reason. Only
// the child's limit is lowered.
std::string underFullDisk(rlim_t limit, const std::function<void()>& write) {
    int pipe[2];
    if (::pipe(pipe) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string outcome;
        {
            FullDisk disk(limit);
            try {
                if (!disk.active()) throw IOError("no limit");
                write();
                outcome = "returned";
            } catch (const IOError& e) {
                outcome = std::string("threw: ") + e.what();
            }
        }
        [[maybe_unused]] const ssize_t sent = ::write(pipe[1], outcome.data(), outcome.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string outcome;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) outcome.append(buffer, size_t(n));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return "the child ended abnormally";
    return outcome;
}
}  // namespace

// On a full disk the bytes do not reach the file: the write fails with the
// system's reason, a file that was there keeps its bytes, a new one is not
// made, and nothing is left beside either.
TEST_F(BinaryFileTest, AWriteThatDoesNotFitReplacesNothing) {
    const QByteArray old = "the old content, whole";
    const QByteArray data = QByteArray("new content ").repeated(100);
    const QString target = writeFile("target", "the target of the link");
    struct Case {
        const char* name;
        std::function<void(const QString&)> prepare;
        std::function<void(const QString&)> write;
    };
    const Case cases[] = {
        {"writeAtomically, a new file", [](const QString&) {},
         [&](const QString& path) { BinaryFile::writeAtomically(path, data); }},
        {"writeAtomically, an existing file", [&](const QString& path) { BinaryFile::writeAtomically(path, old); },
         [&](const QString& path) { BinaryFile::writeAtomically(path, data); }},
        {"replaceAtomically, an existing file", [&](const QString& path) { BinaryFile::writeAtomically(path, old); },
         [&](const QString& path) { BinaryFile::replaceAtomically(path, data); }},
        {"writeNewFile, a new file", [](const QString&) {},
         [&](const QString& path) { BinaryFile::writeNewFile(path, data); }},
        {"replaceAtomically, a link", [&](const QString& path) { ASSERT_TRUE(QFile::link(target, path)); },
         [&](const QString& path) { BinaryFile::replaceAtomically(path, data); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = home() + "/" + c.name;
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + "/file";
        c.prepare(path);
        const QStringList before =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const bool link = QFileInfo(path).isSymLink();
        const bool existed = QFileInfo::exists(path);
        const QByteArray oldBytes = existed && !link ? readFile(path) : QByteArray();

        EXPECT_EQ(underFullDisk(100, [&] { c.write(path); }), "threw: File too large");

        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  before);
        if (link) {
            EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
        } else if (existed) {
            EXPECT_EQ(readFile(path), oldBytes);
        }
        // With room enough, the same write goes through.
        EXPECT_EQ(underFullDisk(RLIM_INFINITY, [&] { c.write(path); }), "returned");
        EXPECT_EQ(readFile(path), data);
        EXPECT_EQ(readFile(target), "the target of the link");
    }
}

namespace {
mode_t modeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

using Write = void (*)(const QString&, const QByteArray&);
const struct {
    const char* name;
    Write write;
} kReplacingWrites[] = {{"writeAtomically", BinaryFile::writeAtomically},
                        {"replaceAtomically", BinaryFile::replaceAtomically}};
}  // namespace

// A file made read-only is refused before anything is written, root or not:
// its bytes, its mode and its folder stay as they were. Through a link it
// is the file named that counts.
TEST_F(BinaryFileTest, AReadOnlyFileIsNeverReplaced) {
    for (const auto& w : kReplacingWrites) {
        for (const mode_t mode : {0444, 0400, 0000}) {
            const std::string what = std::string(w.name) + ", mode " + QString::number(mode, 8).toStdString();
            const QString folder = home() + "/" + w.name + QString::number(mode, 8);
            const QString path = writeFile(QDir(home()).relativeFilePath(folder) + "/ro.txt", "kept");
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
            try {
                w.write(path, "replaced");
                ADD_FAILURE() << what << ": no error";
            } catch (const IOError& e) {
                EXPECT_STREQ(e.what(), "Permission denied") << what;
            }
            ::chmod(QFile::encodeName(path).constData(), 0600);
            EXPECT_EQ(readFile(path), "kept") << what;
            ::chmod(QFile::encodeName(path).constData(), mode);
            EXPECT_EQ(modeOf(path), mode) << what;
            EXPECT_EQ(entriesOf(folder), QStringList{"ro.txt"}) << what;
        }
    }
    const QString target = writeFile("linked.txt", "kept");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    ASSERT_TRUE(QFile::link(target, home() + "/link.txt"));
    EXPECT_THROW(BinaryFile::writeAtomically(home() + "/link.txt", "replaced"), IOError);
    EXPECT_EQ(readFile(target), "kept");
}

// The file that replaces another takes its permissions, and its owner and
// group where this user may give them; a new file gets the usual ones.
TEST_F(BinaryFileTest, AReplacedFileKeepsItsModeAndOwner) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // Root may give a file to anyone; anyone else keeps their own.
    const bool root = ::geteuid() == 0;
    const uid_t owner = root ? 4321 : ::geteuid();
    const gid_t group = root ? 4321 : ::getegid();
    for (const auto& w : kReplacingWrites) {
        for (const mode_t mode : {0600, 0640, 0604, 0755, 0200}) {
            const std::string what = std::string(w.name) + ", mode " + QString::number(mode, 8).toStdString();
            const QString path = writeFile(QString(w.name) + QString::number(mode, 8) + "/file", "old");
            const QByteArray encoded = QFile::encodeName(path);
            ASSERT_EQ(::chown(encoded.constData(), owner, group), 0);
            ASSERT_EQ(::chmod(encoded.constData(), mode), 0);
            w.write(path, "new");
            struct stat status {};
            ASSERT_EQ(::stat(encoded.constData(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, mode) << what;
            EXPECT_EQ(status.st_uid, owner) << what;
            EXPECT_EQ(status.st_gid, group) << what;
            ::chmod(encoded.constData(), 0600);
            EXPECT_EQ(readFile(path), "new") << what;
        }
        const QString fresh = home() + "/" + w.name + "-new";
        w.write(fresh, "new");
        EXPECT_EQ(modeOf(fresh), 0666 & ~mask) << w.name;
    }
    // Through a link, the file named keeps its mode.
    const QString target = writeFile("target", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(target, home() + "/link"));
    BinaryFile::writeAtomically(home() + "/link", "new");
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(modeOf(target), mode_t(0640));
}

// A new file takes only a name that nothing holds: an existing file, a
// link to one and a dangling link all say "taken" and stay as they were.
TEST_F(BinaryFileTest, ANewFileReplacesNothingAndFollowsNoLink) {
    const QString taken = writeFile("taken", "kept");
    const QString target = home() + "/target";
    ASSERT_TRUE(QFile::link(taken, home() + "/link"));
    ASSERT_TRUE(QFile::link(target, home() + "/dangling"));
    for (const char* name : {"taken", "link", "dangling"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(BinaryFile::writeNewFile(home() + "/" + name, "new"));
    }
    EXPECT_EQ(readFile(taken), QByteArray("kept"));
    EXPECT_FALSE(QFile::exists(target));

    EXPECT_TRUE(BinaryFile::writeNewFile(home() + "/fresh", "new"));
    EXPECT_EQ(readFile(home() + "/fresh"), QByteArray("new"));
    EXPECT_THROW(BinaryFile::writeNewFile(home() + "/taken/below", "x"), IOError);
}

// The reader of every data file in the user's folders: what fits the cap
// comes back whole; anything else throws at once, a pipe without waiting
// for a writer.
TEST_F(BinaryFileTest, TheDataFileReaderTakesOnlyRegularFilesWithinItsCap) {
    const QString path = home() + "/data";
    writeFile("data", "12345678");
    EXPECT_EQ(BinaryFile::readDataFile(path, 8), QByteArray("12345678"));
    EXPECT_THROW(BinaryFile::readDataFile(path, 7), IOError);
    EXPECT_THROW(BinaryFile::readDataFile(home() + "/missing", 8), IOError);
    for (const TestSupport::OddFile& odd : TestSupport::oddFiles(9)) {
        const QString oddPath = home() + "/" + odd.name;
        odd.make(oddPath);
        EXPECT_THROW(BinaryFile::readDataFile(oddPath, 8), IOError) << odd.name;
    }
}
