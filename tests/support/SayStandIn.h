#pragma once
#include "AppTest.h"
#include "FakeVoiceSource.h"
#include "Voice.h"

#include <QStringList>
#include <QTest>

// For the binaries that link the tools: the voice list and say are the
// test's own, so that no test starts the speech engine. A fixture takes
// them by deriving from WithSayStandIn<its base>.
template <class Base>
class WithSayStandIn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        VoiceSource::install(&voiceSource);
    }
    void TearDown() override {
        Base::TearDown();
        VoiceSource::install(nullptr);
    }

    // The say stand-in: the voice source starts it in place of say. Each run
    // records its arguments and its standard input, then runs `tail`.
    void sayStandIn(const QByteArray& tail = "exit 0") {
        // The arguments NUL-separated in "said", the standard input in
        // "said.in"; "said" appears once both are whole.
        voiceSource.program = this->scriptFile("bin/say",
                                               "out=\"$(dirname \"$0\")/said\"\n"
                                               "rm -f \"$out\"\n"
                                               "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.part\"\n"
                                               "cat > \"$out.in\"\n"
                                               "mv \"$out.part\" \"$out\"\n" +
                                                   tail);
    }
    // What the last run of the stand-in was given.
    QStringList saidArguments() const {
        const QByteArray bytes = this->readFile(this->home() + "/bin/said");
        QStringList args;
        if (bytes.isEmpty()) return args;
        for (const QByteArray& a : bytes.split('\0')) args << QString::fromUtf8(a);
        args.removeLast();  // after the last NUL
        return args;
    }
    QByteArray saidInput() const { return this->readFile(this->home() + "/bin/said.in"); }

    FakeVoiceSource voiceSource;
};

// The plain fixture with the speech stand-ins.
using SayStandInTest = WithSayStandIn<AppTest>;

namespace TestSupport {
// Waits until no say this program started runs any more (sayStandIn puts
// the stand-in in say's place), then lets their ends be handled.
inline void waitForSay() {
    const bool ended = QTest::qWaitFor([] { return !Voice::term_shell || !Voice::term_shell->isRunning(); }, 5000);
    EXPECT_TRUE(ended) << "a say is still running";
    settle();
}
}  // namespace TestSupport
