// say [-v VOICE] [--] TEXT [--file-format=FMT] [--output-file PATH]: speaks the
// text, or writes it spoken to an AIFF file; say -v '?' lists the voices.
#include "SayOptions.h"
#include "Speaker.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void onStop(int) { say::Speaker::requestStop(); }

int listVoices() {
    for (const say::VoiceInfo& v : say::listVoices()) std::printf("%-32s %s\n", v.name.c_str(), v.language.c_str());
    return 0;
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
    if (options.hasFileFormat && !say::isWritableFormat(options.fileFormat)) {
        std::fprintf(stderr, "say: cannot write the file format \"%s\": only aiff is supported\n",
                     options.fileFormat.c_str());
        return 1;
    }
    // A long text does not fit in one argument: it comes on standard input.
    std::string text = options.text;
    if (text.empty()) text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    try {
        if (options.hasOutputFile) {
            // Stopping an export ends the synthesis and still closes the file properly.
            std::signal(SIGTERM, onStop);
            std::signal(SIGINT, onStop);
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
        std::fprintf(stderr, "say: %s\n", e.what());
        return std::string(e.what()) == "stopped" ? 128 + SIGTERM : 1;
    }
    return 0;
}
