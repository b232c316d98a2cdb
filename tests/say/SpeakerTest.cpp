// The speech library itself, writing files with the real espeak-ng.
#include "AiffFile.h"
#include "AppTest.h"
#include "FileSizeLimit.h"
#include "Speaker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <csignal>
#include <memory>

namespace {

using SpeakerTest = AppTest;

// espeak-ng keeps global state: one speaker serves every test of the process.
say::Speaker& fileSpeaker() {
    // A function-local static is built on the first call and lives until the process ends, so each
    // test after the first reuses this file-writing speaker and whatever voice it was last given.
    static say::Speaker speaker(say::Speaker::Output::File);
    return speaker;
}

// aiffFrameLimit must give the most frames that keep the whole file within largestFile and keep
// both the FORM size and the frame count within 32 bits. For 16-bit mono, the FORM size is 54 − 8
// + 2 × 2147483624 = 0xFFFFFFFE. For 8-bit, 46 + 4294967249 reaches 0xFFFFFFFF exactly. With a
// 1054-byte limit, (1054 − 54) / 2 = 500 frames.
TEST(AiffLimit, TheHeadersLengthsNeverWrapRound) {
    struct Case {
        const char* name;
        unsigned long long header;
        unsigned bytesPerFrame;
        unsigned long long largestFile, frames;
    };
    const Case cases[] = {
        // libsndfile's 54-byte header, 16-bit mono: the FORM size ends at 0xFFFFFFFE.
        {"16-bit mono", 54, 2, say::kLargestAiffFile, 2147483624ull},
        {"8-bit mono", 54, 1, say::kLargestAiffFile, 4294967249ull},
        {"the frame count is 32 bits too", 0, 1, say::kLargestAiffFile, 0xFFFFFFFFull},
        {"a small limit", 54, 2, 1054, 500},
        {"no room after the header", 54, 2, 54, 0},
        {"a header past the limit", 60, 2, 54, 0},
    };
    for (const Case& c : cases) {
        const unsigned long long frames = say::aiffFrameLimit(c.header, c.bytesPerFrame, c.largestFile);
        EXPECT_EQ(frames, c.frames) << c.name;
        // The size bound is checked only for a nonzero result. In the last case the 60-byte header
        // alone passes the 54-byte limit, so the sum would fail although zero frames is the
        // expected answer.
        if (frames > 0) {
            EXPECT_LE(c.header + frames * c.bytesPerFrame, c.largestFile) << c.name;
        }
    }
    // One frame more would not fit in the FORM chunk's 32-bit size.
    const unsigned long long most = say::aiffFrameLimit(54, 2);
    // With the default limit, most is the 16-bit figure above, 2147483624, and one frame more
    // takes the FORM size to 0x100000000.
    EXPECT_LE(54 - 8 + 2 * most, 0xFFFFFFFFull);
    EXPECT_GT(54 - 8 + 2 * (most + 1), 0xFFFFFFFFull);
}

TEST_F(SpeakerTest, SpeechPastTheFileLimitIsCutThereAndSaysSo) {
    const std::string path = (home() + "/cut.aiff").toStdString();
    // 54 + 2 × 22050 = 44154 bytes, the figure the error message must report.
    const unsigned long long largest = 54 + 2 * 22050;  // one second
    std::string text;
    for (int i = 0; i < 20; ++i) text += "A sentence that takes a while to say. ";
    say::Speaker& speaker = fileSpeaker();
    // The shared speaker keeps its voice between tests, so each test selects one before writing.
    speaker.selectVoice("");
    try {
        speaker.writeAiff(text, path, largest);
        ADD_FAILURE() << "no error at the limit";
    } catch (const say::SayError& e) {
        EXPECT_STREQ(e.what(),
                     "the speech is too long for one AIFF file (44154 bytes at most): the file holds only its first "
                     "0:00:01");
    }
    const QByteArray bytes = readFile(QString::fromStdString(path));
    // The error still leaves a file of exactly the limit, and that file parses as a whole AIFF of
    // 22050 frames.
    EXPECT_EQ(static_cast<unsigned long long>(bytes.size()), largest);
    const Aiff a = readAiff(bytes);
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(a.frames, 22050u);

    // Speech that fits is written whole, without a word.
    EXPECT_GT(speaker.writeAiff("Short.", path, largest), 0);
    EXPECT_TRUE(readAiff(readFile(QString::fromStdString(path))).valid);
}

// Every case starts from an old file with mode 0640 in a folder of its own. A write failing under
// a 20000-byte process file-size limit leaves the old bytes in place. A cut at largestFile still
// replaces them with a valid AIFF and also reports its error. In both replacing cases the new file
// takes the old mode and nothing else remains in the folder.
TEST_F(SpeakerTest, AnExportReplacesTheFileItWritesOnlyWithAValidFile) {
    struct Case {
        const char* name;
        unsigned long long largestFile;
        rlim_t writeLimit;  // 0: none
        const char* error;  // what the export says, "" for nothing
        bool oldFileKept;
    };
    const unsigned long long oneSecond = 54 + 2 * 22050;
    const Case cases[] = {
        {"written whole", say::kLargestAiffFile, 0, "", false},
        {"a write fails part-way", say::kLargestAiffFile, 20000, "cannot write ", true},
        {"cut at the size limit, its valid part kept", oneSecond, 0, "the speech is too long", false},
    };
    std::string text;
    for (int i = 0; i < 20; ++i) text += "A sentence that takes a while to say. ";
    say::Speaker& speaker = fileSpeaker();
    speaker.selectVoice("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = home() + "/" + c.name;
        const QString path = folder + "/speech.aiff";
        ASSERT_TRUE(QDir().mkpath(folder));
        // writeFile takes a path under home, so the home prefix and its slash are cut off.
        writeFile(path.mid(home().size() + 1), "the old file's bytes");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        std::string error;
        {
            // Past the limit a write fails, and the process carries on.
            const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
            std::unique_ptr<FileSizeLimit> limit;
            if (c.writeLimit > 0) limit = std::make_unique<FileSizeLimit>(c.writeLimit);
            try {
                speaker.writeAiff(text, path.toStdString(), c.largestFile);
            } catch (const say::SayError& e) {
                error = e.what();
            }
            // The limit is lifted before the old handler returns, so no SIGXFSZ can arrive under
            // its default action. It is also lifted before the file is read back.
            limit.reset();
            std::signal(SIGXFSZ, oldSignal);
        }
        // rfind at position 0 tests for a prefix. An empty expected prefix matches any message, so
        // the next check pins that case to no error at all.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(error.empty(), *c.error == '\0') << error;
        const QByteArray bytes = readFile(path);
        if (c.oldFileKept) {
            EXPECT_EQ(bytes, "the old file's bytes");
        } else {
            EXPECT_TRUE(readAiff(bytes).valid);
            // It keeps the permissions of the file it replaced.
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
            // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops
            // the file-type bits that st_mode also holds.
            EXPECT_EQ(st.st_mode & 07777, 0640u);
        }
        // Nothing is left beside it.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"speech.aiff"});
    }

    // Through a link, the file it names is replaced and the link stays.
    writeFile("target.aiff", "old");
    ASSERT_TRUE(QFile::link(home() + "/target.aiff", home() + "/link.aiff"));
    speaker.writeAiff("Short.", (home() + "/link.aiff").toStdString());
    EXPECT_TRUE(QFileInfo(home() + "/link.aiff").isSymLink());
    EXPECT_TRUE(readAiff(readFile(home() + "/target.aiff")).valid);
}

// readText reads the descriptor to its end and throws once more than the limit arrives: 10 bytes
// pass a limit of 10, and an eleventh byte gives the error.
TEST_F(SpeakerTest, TheTextOnStandardInputIsReadToItsEndWithinItsLimit) {
    struct Case {
        const char* name;
        QByteArray input;
        unsigned long long largest;
        const char* error;  // "" for none
    };
    // 30000 copies of a line of at least eight bytes give at least 240000 bytes. That is over the
    // 100000-byte case and under 1 << 20 = 1048576.
    const QByteArray lines = QByteArray("Ä line.\n").repeated(30000);  // several reads
    const Case cases[] = {
        {"empty", "", 10, ""},
        {"just the limit", "0123456789", 10, ""},
        {"one byte over", "0123456789A", 10, "the text is too long: more than 10 bytes"},
        {"longer than one read", lines, 1ull << 20, ""},
        {"longer than the limit, after several reads", lines, 100000, "the text is too long: more than 100000 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile input(writeFile("input", c.input));
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        try {
            EXPECT_EQ(say::readText(input.handle(), c.largest), c.input.toStdString());
            EXPECT_STREQ(c.error, "");
        } catch (const say::SayError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

}  // namespace
