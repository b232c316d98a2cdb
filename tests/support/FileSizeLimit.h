#pragma once
#include <sys/resource.h>

#include <csignal>

// A limit on the size of the files this process (and a child it starts
// meanwhile) writes, as a full disk would stop them: a write past it fails
// with EFBIG, or raises SIGXFSZ where that is not ignored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        if (active_) setrlimit(RLIMIT_FSIZE, &previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return active_; }

private:
    rlimit previous_{};
    bool active_ = false;
};

// A full disk for this process while it lives: every write past `bytes`
// fails with EFBIG and the process carries on (SIGXFSZ is ignored). The
// limit and the signal's handling are put back when it goes.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) : limit_(bytes) {}
    bool active() const { return limit_.active(); }

private:
    struct IgnoredSignal {
        IgnoredSignal() : previous(std::signal(SIGXFSZ, SIG_IGN)) {}
        ~IgnoredSignal() { std::signal(SIGXFSZ, previous); }
        void (*previous)(int);
    } ignored_;
    // Declared after the signal's handling, so lifted before it comes back.
    FileSizeLimit limit_;
};
