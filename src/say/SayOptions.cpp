/*
 * Turns say's arguments into Options by position, in this order only: an optional leading -v and
 * its voice, an optional --, the text, an optional --file-format= argument, then an optional
 * --output-file and its path. Anything left over, out of order or incomplete throws UsageError,
 * and usage gives the text that main prints with it.
 */
#include "SayOptions.h"

#include <strings.h>

namespace say {

namespace {
const std::string kFormatPrefix = "--file-format=";
}

Options parseArguments(const std::vector<std::string>& args) {
    Options o;
    size_t i = 0;
    // A lone "-v" names no voice: it can only be the text.
    if (args.size() >= 2 && args[0] == "-v") {
        o.hasVoice = true;
        o.voice = args[1];
        i = 2;
        // Only "-v ?" with nothing after it lists the voices; "-v ? hi" takes "?" as a voice name
        // and hi as the text.
        if (o.voice == "?" && i == args.size()) {
            o.listVoices = true;
            return o;
        }
    }
    // "--" ends the options: whatever follows it is the text, "-v" included.
    if (i + 1 < args.size() && args[i] == "--") ++i;
    if (i >= args.size()) throw UsageError("no text");
    o.text = args[i++];
    if (i < args.size() && args[i].compare(0, kFormatPrefix.size(), kFormatPrefix) == 0) {
        o.hasFileFormat = true;
        o.fileFormat = args[i].substr(kFormatPrefix.size());
        ++i;
    }
    if (i < args.size() && args[i] == "--output-file") {
        if (i + 1 >= args.size()) throw UsageError("--output-file needs a path");
        o.hasOutputFile = true;
        o.outputFile = args[i + 1];
        i += 2;
    }
    // Example: --output-file given before --file-format leaves the format argument unread, so the
    // call fails here.
    if (i != args.size()) throw UsageError("unexpected argument: " + args[i]);
    if (o.hasFileFormat && !o.hasOutputFile) throw UsageError("--file-format needs --output-file");
    if (o.hasOutputFile && o.outputFile.empty()) throw UsageError("--output-file needs a path");
    return o;
}

// strcasecmp ignores case, so "AIFF" and "Aiff" pass as well.
bool isWritableFormat(const std::string& format) { return strcasecmp(format.c_str(), "aiff") == 0; }

const char* usage() {
    return "usage: say [-v VOICE] [--] TEXT [--file-format=aiff] [--output-file PATH]\n"
           "       say -v '?'\n"
           "An empty TEXT reads the text from standard input.\n";
}

}  // namespace say
