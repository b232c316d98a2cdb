#pragma once
#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

namespace say {

// A failure that main reports on stderr with a non-zero exit.
struct SayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The signal by which the program that started say stops it, keeping what
// an export holds. Nobody sends it by habit, and say takes it as a stop only
// from its parent: sent by anyone else it is an end from outside, like
// SIGTERM, SIGHUP and SIGINT, which leave the file say would replace as it was.
constexpr int kStopSignal = SIGUSR1;
// Every signal that stops or ends say.
constexpr int kInterruptingSignals[] = {SIGHUP, SIGINT, SIGTERM, kStopSignal};

// AIFF keeps the FORM chunk's size, the file's length less 8, in 32 bits.
constexpr unsigned long long kLargestAiffFile = 0xFFFFFFFFull + 8;

// How many frames of `bytesPerFrame` fit after a header of `headerBytes` in
// a file of at most `largestFile` bytes (and in the header's 32-bit count).
unsigned long long aiffFrameLimit(unsigned long long headerBytes, unsigned bytesPerFrame,
                                  unsigned long long largestFile = kLargestAiffFile);

struct VoiceInfo {
    std::string name;        // as espeak-ng lists it, e.g. "English (Great Britain)"
    std::string identifier;  // its voice file, e.g. "gmw/en-GB-x-rp"
    std::string language;    // its first language, e.g. "en-gb"
};

// The voices espeak-ng lists, in its order; empty when its data cannot be found.
std::vector<VoiceInfo> listVoices();

// The longest text taken on standard input: far more than an AIFF file can
// hold spoken, or anyone would listen to.
constexpr unsigned long long kLongestText = 256ull << 20;

// Reads the text from `fd` to its end. A signal that stops or ends say
// (Speaker::requestStop, requestEnd) ends the reading at once, even while
// nothing arrives: what was read so far is returned, and
// Speaker::throwIfInterrupted says what to do. A text longer than `largest`
// bytes, or an input that cannot be read, is a SayError.
std::string readText(int fd, unsigned long long largest = kLongestText);

// The speech engine for one run of the program: espeak-ng, playing the speech
// or handing its samples to an AIFF file. One per process (espeak-ng keeps
// global state).
class Speaker {
public:
    enum class Output { Play, File };
    explicit Speaker(Output output);
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    // By espeak-ng's voice name, ignoring case; "" is espeak-ng's default voice.
    void selectVoice(const std::string& name);
    void play(const std::string& text);
    // 16-bit mono AIFF at the engine's rate; returns the number of frames.
    // Speech that would make the file larger than `largestFile` bytes is cut
    // there: the file stays valid, and a SayError says it was cut.
    long long writeAiff(const std::string& text, const std::string& path,
                        unsigned long long largestFile = kLargestAiffFile);

    // Both safe in a signal handler; the synthesis stops at its next block.
    // After a stop, a file being written is closed and kept with what it
    // holds (none when nothing was spoken yet). After an end by `signal`,
    // it is dropped and the file it would replace stays as it was.
    static void requestStop();
    static void requestEnd(int signal);
    // The signal that ended or stopped the speech (kStopSignal for a stop),
    // 0 when none did; an end wins over a stop.
    static int interruptingSignal();
    // After a stop or an end, the error that reports it: "stopped", or that
    // nothing was written to `outputPath`. Nothing happens otherwise.
    static void throwIfInterrupted(const std::string& outputPath);

private:
    void synthesize(const std::string& text);
    Output output_;
};

}  // namespace say
