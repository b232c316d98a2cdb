#include "Speaker.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>
#include <sndfile.h>

#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace say {

namespace {

volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t endSignal = 0;

bool interrupted() { return stopRequested || endSignal; }

struct FileSink {
    SNDFILE* file = nullptr;
    long long frames = 0;
    long long frameLimit = 0;
    bool failed = false;
    int error = 0;      // errno of the write that failed
    bool full = false;  // cut at frameLimit
};
FileSink* sink = nullptr;

std::string statusText(espeak_ng_STATUS status) {
    char buffer[256] = {};
    espeak_ng_GetStatusCodeMessage(status, buffer, sizeof buffer);
    return buffer;
}

void check(espeak_ng_STATUS status, const std::string& what) {
    if (status != ENS_OK) throw SayError(what + ": " + statusText(status));
}

int takeSamples(short* samples, int count, espeak_EVENT*) {
    if (interrupted()) return 1;
    if (!sink || !samples || count <= 0) return 0;
    const long long room = sink->frameLimit - sink->frames;
    const int taken = count < room ? count : static_cast<int>(room);  // mono: a sample is a frame
    if (taken > 0 && sf_write_short(sink->file, samples, taken) != taken) {
        sink->failed = true;
        sink->error = errno;
        return 1;
    }
    sink->frames += taken;
    if (taken < count) {
        sink->full = true;
        return 1;
    }
    return 0;
}

std::string durationText(long long frames, int rate) {
    const long long seconds = rate > 0 ? frames / rate : 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buffer;
}

// An export ended from outside: whatever it wrote is dropped.
SayError endedBefore(const std::string& path) {
    const std::string reason = "ended by a signal (" + std::string(strsignal(endSignal)) + ")";
    return SayError(path.empty() ? reason : reason + ": nothing was written to " + path);
}

std::string sizeText(unsigned long long bytes) {
    const unsigned long long gib = 1ull << 30, mib = 1ull << 20;
    if (bytes >= gib) return std::to_string((bytes + gib / 2) / gib) + " GiB";
    if (bytes >= mib) return std::to_string((bytes + mib / 2) / mib) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// A rename is on disk only once its folder is. A failure here is not
// reported: the file is whole and in place, and "cannot write" would tell
// the user that the old file was kept, which it no longer is.
void syncFolderOf(const std::string& file) {
    const std::string folder = std::filesystem::path(file).parent_path().string();
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The signals that stop or end say, held back while the text is read: they
// come through only inside ppoll, which returns at once when one does.
class SignalsHeldBack {
public:
    SignalsHeldBack() {
        sigset_t relied;
        sigemptyset(&relied);
        for (int signal : kInterruptingSignals) sigaddset(&relied, signal);
        sigprocmask(SIG_BLOCK, &relied, &previous_);
        waiting_ = previous_;
        for (int signal : kInterruptingSignals) sigdelset(&waiting_, signal);
    }
    ~SignalsHeldBack() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeldBack(const SignalsHeldBack&) = delete;
    SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

    // The mask to wait under: the signals come through.
    const sigset_t* whileWaiting() const { return &waiting_; }

private:
    sigset_t previous_, waiting_;
};

// What libsndfile wrote when it opened the file: the header, before any sample.
unsigned long long headerLength(const std::string& path) {
    std::error_code error;
    const auto length = std::filesystem::file_size(path, error);
    return error ? 0 : length;
}

// A file written beside the one it replaces and renamed over it only when
// kept: until then the old file stays whole, whatever goes wrong.
class Replacement {
public:
    explicit Replacement(const std::string& path) : path_(path) {
        // Through a link to a file, the file it names is replaced and the link stays.
        std::error_code error;
        target_ = std::filesystem::weakly_canonical(path, error).string();
        if (error || target_.empty()) target_ = path;
        // A file its user may not write is not replaced, even where the folder
        // would allow it. Root may write any file: one that nobody may write
        // still counts as read-only.
        struct stat old {};
        const bool exists = ::stat(target_.c_str(), &old) == 0;
        if (exists && faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) throw cannotWrite(errno);
        if (exists && (old.st_mode & 0222) == 0) throw cannotWrite(EACCES);
        std::string name = (std::filesystem::path(target_).parent_path() / ".say-XXXXXX.aiff").string();
        // Created exclusively: never a file or a link that is already there.
        fd_ = mkostemps(name.data(), 5, O_CLOEXEC);
        if (fd_ < 0) throw cannotWrite(errno);
        temporary_ = name;
        // The permissions of the file it replaces, or those of a new file.
        if (exists && S_ISREG(old.st_mode)) {
            fchmod(fd_, old.st_mode & 07777);
        } else {
            const mode_t mask = umask(0);
            umask(mask);
            fchmod(fd_, 0666 & ~mask);
        }
    }
    ~Replacement() {
        if (fd_ >= 0) close(fd_);
        if (!kept_) unlink(temporary_.c_str());
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    int fd() const { return fd_; }
    const std::string& temporaryPath() const { return temporary_; }

    // Puts the whole file in the old one's place, unless say was ended
    // from outside meanwhile.
    void keep() {
        bool written = fsync(fd_) == 0;
        int error = errno;
        if (close(fd_) != 0 && written) {
            written = false;
            error = errno;
        }
        fd_ = -1;
        if (written && endSignal) throw endedBefore(path_);
        if (written && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
            written = false;
            error = errno;
        }
        if (!written) throw cannotWrite(error);
        kept_ = true;
        syncFolderOf(target_);
    }

private:
    SayError cannotWrite(int error) const { return SayError("cannot write " + path_ + ": " + std::strerror(error)); }

    std::string path_, target_, temporary_;
    int fd_ = -1;
    bool kept_ = false;
};

bool startEngine() {
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    const espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    espeak_ng_ClearErrorContext(&context);
    return status == ENS_OK;
}

}  // namespace

std::string readText(int fd, unsigned long long largest) {
    // A signal handler installed with SA_RESTART would leave a plain read()
    // waiting for input that may never come; ppoll is never restarted.
    SignalsHeldBack held;
    std::string text;
    char buffer[64 * 1024];
    while (!interrupted()) {
        pollfd input{fd, POLLIN, 0};
        if (ppoll(&input, 1, nullptr, held.whileWaiting()) < 0) {
            if (errno == EINTR) continue;
            throw SayError(std::string("cannot read the text: ") + std::strerror(errno));
        }
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got < 0) throw SayError(std::string("cannot read the text: ") + std::strerror(errno));
        if (got == 0) break;
        if (text.size() + static_cast<size_t>(got) > largest)
            throw SayError("the text is too long: more than " + sizeText(largest));
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

std::vector<VoiceInfo> listVoices() {
    std::vector<VoiceInfo> result;
    if (!startEngine()) return result;
    const espeak_VOICE** voices = espeak_ListVoices(nullptr);
    for (int i = 0; voices && voices[i]; ++i) {
        const espeak_VOICE* v = voices[i];
        VoiceInfo info;
        info.name = v->name ? v->name : "";
        info.identifier = v->identifier ? v->identifier : "";
        // languages: a priority byte, then a NUL-terminated name, repeated.
        if (v->languages && v->languages[0]) info.language = v->languages + 1;
        result.push_back(info);
    }
    espeak_ng_Terminate();
    return result;
}

Speaker::Speaker(Output output) : output_(output) {
    if (!startEngine()) throw SayError("the speech engine cannot start (espeak-ng data missing?)");
    const int mode =
        output == Output::Play ? ENOUTPUT_MODE_SYNCHRONOUS | ENOUTPUT_MODE_SPEAK_AUDIO : ENOUTPUT_MODE_SYNCHRONOUS;
    check(espeak_ng_InitializeOutput(static_cast<espeak_ng_OUTPUT_MODE>(mode), 0, nullptr),
          "cannot start the speech output");
    espeak_SetSynthCallback(takeSamples);
}

Speaker::~Speaker() { espeak_ng_Terminate(); }

void Speaker::selectVoice(const std::string& name) {
    if (name.empty()) {
        check(espeak_ng_SetVoiceByName(ESPEAKNG_DEFAULT_VOICE), "cannot load the default voice");
        return;
    }
    const espeak_VOICE** voices = espeak_ListVoices(nullptr);
    for (int i = 0; voices && voices[i]; ++i) {
        if (voices[i]->name && strcasecmp(voices[i]->name, name.c_str()) == 0) {
            check(espeak_ng_SetVoiceByName(voices[i]->identifier), "cannot load the voice \"" + name + "\"");
            return;
        }
    }
    throw SayError("no voice named \"" + name + "\" (say -v '?' lists them)");
}

void Speaker::synthesize(const std::string& text) {
    // Plain UTF-8: no SSML and no phoneme input, so the text is only ever read.
    const espeak_ng_STATUS status =
        espeak_ng_Synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    if (status == ENS_SPEECH_STOPPED || interrupted()) throw SayError("stopped");
    if (status == ENS_AUDIO_ERROR) throw SayError("cannot play the speech: no audio output");
    check(status, "cannot speak");
    check(espeak_ng_Synchronize(), "cannot speak");
}

void Speaker::play(const std::string& text) {
    if (output_ != Output::Play) throw SayError("not set up to play");
    synthesize(text);
}

unsigned long long aiffFrameLimit(unsigned long long headerBytes, unsigned bytesPerFrame,
                                  unsigned long long largestFile) {
    if (bytesPerFrame == 0 || headerBytes >= largestFile) return 0;
    const unsigned long long frames = (largestFile - headerBytes) / bytesPerFrame;
    return frames < 0xFFFFFFFFull ? frames : 0xFFFFFFFFull;
}

long long Speaker::writeAiff(const std::string& text, const std::string& path, unsigned long long largestFile) {
    if (output_ != Output::File) throw SayError("not set up to write a file");
    SF_INFO info{};
    info.samplerate = espeak_ng_GetSampleRate();
    info.channels = 1;
    info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    Replacement output(path);
    FileSink fileSink;
    fileSink.file = sf_open_fd(output.fd(), SFM_WRITE, &info, SF_FALSE);
    if (!fileSink.file) throw SayError("cannot write " + path + ": " + sf_strerror(nullptr));
    // Past the limit the header's lengths would wrap round: stop at it instead.
    fileSink.frameLimit = static_cast<long long>(aiffFrameLimit(headerLength(output.temporaryPath()), 2, largestFile));
    sink = &fileSink;
    std::string error;
    try {
        synthesize(text);
    } catch (const SayError& e) {
        error = e.what();
    }
    sink = nullptr;
    // Closing writes the header's lengths, so a stopped export is still a valid file.
    const int closed = sf_close(fileSink.file);
    if (endSignal) throw endedBefore(path);
    if (fileSink.failed || closed != 0)
        throw SayError("cannot write " + path +
                       (fileSink.error ? std::string(": ") + std::strerror(fileSink.error) : ""));
    // Stopped before a sound was written, it keeps the old file instead.
    if (stopRequested && !fileSink.full && fileSink.frames == 0) throw SayError("stopped");
    // A file cut at the limit or stopped is valid and kept; one the speech
    // engine failed on is not.
    if (!fileSink.full && !error.empty() && !stopRequested) throw SayError(error);
    output.keep();
    if (fileSink.full)
        throw SayError("the speech is too long for one AIFF file (" + sizeText(largestFile) +
                       " at most): the file holds only its first " + durationText(fileSink.frames, info.samplerate));
    if (!error.empty()) throw SayError(error);
    return fileSink.frames;
}

void Speaker::requestStop() { stopRequested = 1; }

void Speaker::requestEnd(int signal) { endSignal = signal; }

int Speaker::interruptingSignal() {
    if (endSignal) return endSignal;
    return stopRequested ? kStopSignal : 0;
}

void Speaker::throwIfInterrupted(const std::string& outputPath) {
    if (endSignal) throw endedBefore(outputPath);
    if (stopRequested) throw SayError("stopped");
}

}  // namespace say
