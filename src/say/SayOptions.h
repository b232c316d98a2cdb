#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace say {

// A command line that does not follow the usage; main prints the usage.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// say [-v VOICE] [--] TEXT [--file-format=FMT] [--output-file PATH], read by
// position: whatever stands in TEXT's place is the text, even when it starts
// with "-". Only a first "-v" could be taken for the voice option: "--"
// before the text makes even that text. An empty TEXT means the text comes
// on standard input.
struct Options {
    bool listVoices = false;  // say -v '?'
    bool hasVoice = false;
    std::string voice;
    std::string text;
    bool hasFileFormat = false;
    std::string fileFormat;
    bool hasOutputFile = false;
    std::string outputFile;
};

Options parseArguments(const std::vector<std::string>& args);

// The one file format written: "aiff", in any case.
bool isWritableFormat(const std::string& format);

const char* usage();

}  // namespace say
