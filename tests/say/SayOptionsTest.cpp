/*
 * Checks say::parseArguments, which reads say's command line by position: an optional -v with its
 * voice, one text argument (after an optional -- marker), then an optional --file-format=... and
 * --output-file with its path. An argument that looks like an option but stands where the text
 * belongs is read as text. The tests also cover which argument lists are usage errors, and that
 * aiff, in any letter case, is the only format that can be written.
 */
#include "SayOptions.h"

#include <gtest/gtest.h>

using say::Options;
using say::parseArguments;

TEST(SayOptions, ArgumentsAreReadByPosition) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Options expected;
    };
    // Builds an expected Options from every field in order, so each case fits in one table row.
    auto opts = [](bool hasVoice, std::string voice, std::string text, bool hasFormat, std::string format,
                   bool hasOutput, std::string output) {
        Options o;
        o.hasVoice = hasVoice;
        o.voice = voice;
        o.text = text;
        o.hasFileFormat = hasFormat;
        o.fileFormat = format;
        o.hasOutputFile = hasOutput;
        o.outputFile = output;
        return o;
    };
    // After -v and its voice, the next argument is text even if it looks like an option. A lone -v
    // or -- is itself the text. -- makes the next argument text. An empty text stays empty and
    // keeps the output options after it.
    const Case cases[] = {
        {"text only", {"Hello"}, opts(false, "", "Hello", false, "", false, "")},
        {"voice and text",
         {"-v", "English (Great Britain)", "Hi"},
         opts(true, "English (Great Britain)", "Hi", false, "", false, "")},
        {"dash text after voice", {"-v", "x", "--output-file"}, opts(true, "x", "--output-file", false, "", false, "")},
        {"leading dash text", {"-n hello"}, opts(false, "", "-n hello", false, "", false, "")},
        {"export", {"Hi", "--output-file", "/a b.aiff"}, opts(false, "", "Hi", false, "", true, "/a b.aiff")},
        {"export with format",
         {"-v", "V", "Hi", "--file-format=mp4f", "--output-file", "-o"},
         opts(true, "V", "Hi", true, "mp4f", true, "-o")},
        {"empty text reads input", {"", "--output-file", "/x.aiff"}, opts(false, "", "", false, "", true, "/x.aiff")},
        {"lone voice option is text", {"-v"}, opts(false, "", "-v", false, "", false, "")},
        {"voice option after the marker", {"--", "-v"}, opts(false, "", "-v", false, "", false, "")},
        {"voice option exported",
         {"--", "-v", "--output-file", "/x.aiff"},
         opts(false, "", "-v", false, "", true, "/x.aiff")},
        {"voice, marker, text", {"-v", "V", "--", "-v"}, opts(true, "V", "-v", false, "", false, "")},
        {"marker as text", {"--", "--"}, opts(false, "", "--", false, "", false, "")},
        {"lone marker is text", {"--"}, opts(false, "", "--", false, "", false, "")},
        {"marker before empty text", {"--", "", "--output-file", "/x"}, opts(false, "", "", false, "", true, "/x")},
    };
    for (const Case& c : cases) {
        const Options o = parseArguments(c.args);
        EXPECT_EQ(o.hasVoice, c.expected.hasVoice) << c.name;
        EXPECT_EQ(o.voice, c.expected.voice) << c.name;
        EXPECT_EQ(o.text, c.expected.text) << c.name;
        EXPECT_EQ(o.hasFileFormat, c.expected.hasFileFormat) << c.name;
        EXPECT_EQ(o.fileFormat, c.expected.fileFormat) << c.name;
        EXPECT_EQ(o.hasOutputFile, c.expected.hasOutputFile) << c.name;
        EXPECT_EQ(o.outputFile, c.expected.outputFile) << c.name;
        EXPECT_FALSE(o.listVoices) << c.name;
    }
    // -v ? on its own lists the voices; with a text after it, it does not.
    EXPECT_TRUE(parseArguments({"-v", "?"}).listVoices);
    EXPECT_FALSE(parseArguments({"-v", "?", "text"}).listVoices);
}

TEST(SayOptions, UsageErrors) {
    // Errors: no arguments, a voice with no text, --output-file without a path or with an empty
    // one, a second text, a format with no output file, and a format after the output file.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-v", "V"},
        {"Hi", "--output-file"},
        {"Hi", "--output-file", ""},
        {"Hi", "extra"},
        {"Hi", "--file-format=aiff"},
        {"Hi", "--output-file", "/x", "--file-format=aiff"},
    };
    // The size streamed with a failure shows which case failed.
    for (const auto& args : cases) EXPECT_THROW(parseArguments(args), say::UsageError) << args.size();
}

TEST(SayOptions, OnlyAiffIsWritten) {
    // aiff matches in any letter case; mp4f and the empty string are refused.
    EXPECT_TRUE(say::isWritableFormat("aiff"));
    EXPECT_TRUE(say::isWritableFormat("AIFF"));
    EXPECT_FALSE(say::isWritableFormat("mp4f"));
    EXPECT_FALSE(say::isWritableFormat(""));
}
