// The speech library itself, writing files with the real espeak-ng.
#include "AiffFile.h"
#include "AppTest.h"
#include "Speaker.h"

#include <QFile>

namespace {

using SpeakerTest = AppTest;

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
        if (frames > 0) {
            EXPECT_LE(c.header + frames * c.bytesPerFrame, c.largestFile) << c.name;
        }
    }
    // One frame more would not fit in the FORM chunk's 32-bit size.
    const unsigned long long most = say::aiffFrameLimit(54, 2);
    EXPECT_LE(54 - 8 + 2 * most, 0xFFFFFFFFull);
    EXPECT_GT(54 - 8 + 2 * (most + 1), 0xFFFFFFFFull);
}

TEST_F(SpeakerTest, SpeechPastTheFileLimitIsCutThereAndSaysSo) {
    const std::string path = (home() + "/cut.aiff").toStdString();
    const unsigned long long largest = 54 + 2 * 22050;  // one second
    std::string text;
    for (int i = 0; i < 20; ++i) text += "A sentence that takes a while to say. ";
    say::Speaker speaker(say::Speaker::Output::File);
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
    EXPECT_EQ(static_cast<unsigned long long>(bytes.size()), largest);
    const Aiff a = readAiff(bytes);
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(a.frames, 22050u);

    // Speech that fits is written whole, without a word.
    EXPECT_GT(speaker.writeAiff("Short.", path, largest), 0);
    EXPECT_TRUE(readAiff(readFile(QString::fromStdString(path))).valid);
}

}  // namespace
