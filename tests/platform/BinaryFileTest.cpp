#include "AppTest.h"
#include "BinaryFile.h"
#include "Errors.h"

#include <QFile>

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
