// say [-v VOICE] [--] TEXT [--file-format=FMT] [--output-file PATH]: speaks the
// text, or writes it spoken to an AIFF file; say -v '?' lists the voices.
#include "SayOptions.h"
#include "Speaker.h"

#include <fcntl.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The stop of the program that started say keeps what an export holds;
// any other end, the same signal from anyone else included, drops it.
void onSignal(int signal, siginfo_t* info, void*) {
    if (signal == say::kStopSignal && info && info->si_pid == getppid())
        say::Speaker::requestStop();
    else
        say::Speaker::requestEnd(signal);
}

// Sets how say takes the signals it relies on, whatever it inherited: an
// ignored or blocked stop would never stop it, and an ignored SIGTERM would
// let it outlive the program that started it. Only a hang-up or interrupt
// ignored from the start (nohup, a background job) stays ignored.
void takeSignals(bool isExport) {
    sigset_t relied;
    sigemptyset(&relied);
    for (int signal : say::kInterruptingSignals) sigaddset(&relied, signal);
    sigprocmask(SIG_UNBLOCK, &relied, nullptr);
    if (!isExport) {
        // Speech that is only played simply ends, as these signals do by default.
        for (int signal : {SIGTERM, say::kStopSignal}) std::signal(signal, SIG_DFL);
        return;
    }
    struct sigaction action = {};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    action.sa_mask = relied;
    for (int signal : {SIGHUP, SIGINT}) {
        struct sigaction current = {};
        if (sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
            current.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
    sigaction(SIGTERM, &action, nullptr);
    // Last: once it is caught, the others are settled.
    sigaction(say::kStopSignal, &action, nullptr);
}

int listVoices() {
    for (const say::VoiceInfo& v : say::listVoices()) std::printf("%-32s %s\n", v.name.c_str(), v.language.c_str());
    return 0;
}

// The libraries under the speech engine (ALSA, libsndfile) write their own
// chatter on stderr, and the reader shows say's stderr as its reason: while
// they run, stderr goes nowhere. Returns the stderr to put back.
int quietLibraries() {
    const int saved = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) close(nowhere);
    return saved;
}

void restoreStderr(int saved) {
    if (saved < 0) return;
    dup2(saved, STDERR_FILENO);
    close(saved);
}

}  // namespace

int main(int argc, char** argv) {
    say::Options options;
    try {
        options = say::parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const say::UsageError& e) {
        std::fprintf(stderr, "say: %s\n%s", e.what(), say::usage());
        return 2;
    }
    if (options.listVoices) return listVoices();
    // Before the text is read or a file made, so that no signal can leave one behind.
    takeSignals(options.hasOutputFile);
    if (options.hasFileFormat && !say::isWritableFormat(options.fileFormat)) {
        std::fprintf(stderr, "say: cannot write the file format \"%s\": only aiff is supported\n",
                     options.fileFormat.c_str());
        return 1;
    }
    const int stderrSaved = quietLibraries();
    try {
        // A long text does not fit in one argument: it comes on standard input.
        std::string text = options.text;
        if (text.empty()) text = say::readText(STDIN_FILENO);
        // Stopped or ended while the text came: nothing is spoken or written.
        say::Speaker::throwIfInterrupted(options.outputFile);
        if (options.hasOutputFile) {
            // Past a file-size limit a write fails instead, and the export says so.
            std::signal(SIGXFSZ, SIG_IGN);
            say::Speaker speaker(say::Speaker::Output::File);
            speaker.selectVoice(options.hasVoice ? options.voice : std::string());
            speaker.writeAiff(text, options.outputFile);
        } else {
            say::Speaker speaker(say::Speaker::Output::Play);
            speaker.selectVoice(options.hasVoice ? options.voice : std::string());
            speaker.play(text);
        }
    } catch (const say::SayError& e) {
        restoreStderr(stderrSaved);
        std::fprintf(stderr, "say: %s\n", e.what());
        const int signal = say::Speaker::interruptingSignal();
        return signal ? 128 + signal : 1;
    }
    restoreStderr(stderrSaved);
    return 0;
}
