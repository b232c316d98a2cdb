#include "AppTest.h"
#include "SayStandIn.h"
#include "VoiceSource.h"

#include <QFileInfo>

using VoiceSourceTest = SayStandInTest;

// The one test that reads espeak-ng's own voice list in the program's process.
TEST_F(VoiceSourceTest, TheRealSourceListsEspeakVoicesAndFindsSayBesideTheProgram) {
    EspeakVoiceSource real;
    const QList<VoiceSource::Entry> voices = real.voices();
    bool english = false;
    for (const VoiceSource::Entry& v : voices) {
        EXPECT_EQ(v.error, 0);
        EXPECT_FALSE(v.name.isEmpty());
        english = english || v.name == "English (Great Britain)";
    }
    EXPECT_TRUE(english);
    EXPECT_TRUE(QFileInfo(real.sayProgram()).isAbsolute());
    EXPECT_TRUE(real.sayProgram().endsWith("/bin/say"));
    // Tests get the stand-in.
    EXPECT_EQ(&VoiceSource::instance(), &voiceSource);
}
