/*
 * Times a speech program at SAY_PATH as a separate process that turns text read on its standard
 * input into an AIFF file. Each benchmark writes its input to a file under P_tmpdir, starts the
 * program with posix_spawn through startExport, and hands the measured wall time to the library as
 * manual time. exportThroughput runs full exports of about 100 KB of prose and turns the output
 * size into seconds of audio. timeToFirstAudio stops the program as soon as samples appear.
 * shortExport times one sentence from start to exit.
 */
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kTextSize = 100 * 1000;
constexpr long kAiffHeader = 54;  // FORM, COMM and SSND headers of a 16-bit mono file

// Sentences of ordinary prose, about kTextSize bytes.
std::string prose() {
    static const char* words[] = {"the",  "reader", "opens", "a",    "document", "and",   "shows",   "its",
                                  "text", "while",  "pages", "turn", "slowly",   "every", "evening", "quietly"};
    std::string out;
    // Every call starts from seed 1, so each benchmark speaks the same text.
    unsigned seed = 1;
    // The check comes only after a whole sentence, so the text can exceed kTextSize by up to one
    // sentence.
    while (out.size() < kTextSize) {
        for (int w = 0; w < 14; ++w) {
            // A linear congruential step: bits 16 and up pick one of the 16 words, 14 words to a
            // sentence.
            seed = seed * 1103515245u + 12345u;
            out += words[(seed >> 16) % 16];
            out += w == 13 ? ". " : " ";
        }
    }
    return out;
}

std::string tempPath(const std::string& name) { return (std::string(P_tmpdir) + "/say_bench_") + name; }

// Starts say exporting `textFile` (on standard input) to `out`.
pid_t startExport(const std::string& textFile, const std::string& out) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The text file is opened as descriptor 0 in the child, so the program reads it from standard
    // input.
    posix_spawn_file_actions_addopen(&fa, 0, textFile.c_str(), O_RDONLY, 0);
    std::vector<std::string> args = {SAY_PATH, "", "--output-file", out};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // On a failed spawn pid is reset to -1, the only sign of failure that callers check.
    if (posix_spawn(&pid, SAY_PATH, &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

bool finishedWell(pid_t pid) {
    int status = 0;
    // True only for a normal exit with status 0. A signal or a nonzero status counts as failure.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

long fileSize(const std::string& path) {
    struct stat st {};
    // Returns -1 while the file does not exist yet, which the polling in timeToFirstAudio reads as
    // no audio.
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

std::string textFile(const std::string& name, const std::string& text) {
    const std::string path = tempPath(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void exportThroughput(benchmark::State& state) {
    const std::string in = textFile("prose.txt", prose());
    const std::string out = tempPath("prose.aiff");
    double audioSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const pid_t pid = startExport(in, out);
        if (pid < 0 || !finishedWell(pid)) {
            state.SkipWithError("say failed");
            return;
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(wall);
        wallSeconds += wall;
        // The bytes after the header are divided by 2 bytes a sample and 22050 samples a second:
        // 441,054 bytes give 441,000 / 2 / 22050 = 10 seconds.
        audioSeconds += double(fileSize(out) - kAiffHeader) / 2 / 22050;
    }
    state.counters["input_KB"] = double(kTextSize) / 1000;
    state.counters["audio_s_per_run"] = audioSeconds / double(state.iterations());
    // Seconds of audio made per second of wall time. Above 1, the export runs faster than the
    // speech would play.
    state.counters["audio_s_per_wall_s"] = audioSeconds / wallSeconds;
    std::remove(out.c_str());
}

// From the start of the process to the first samples in the file.
void timeToFirstAudio(benchmark::State& state) {
    const std::string in = textFile("prose.txt", prose());
    const std::string out = tempPath("first.aiff");
    for (auto _ : state) {
        // Removing the previous output first keeps the wait below from ending at once on an old
        // file.
        std::remove(out.c_str());
        const auto start = Clock::now();
        const pid_t pid = startExport(in, out);
        if (pid < 0) {
            state.SkipWithError("say cannot start");
            return;
        }
        while (fileSize(out) <= kAiffHeader) std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        // The export is stopped once audio is seen and then reaped, so no finished child is left
        // behind.
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    std::remove(out.c_str());
}

// A one-sentence export, start to exit.
void shortExport(benchmark::State& state) {
    const std::string in = textFile("short.txt", "Hello, this is a short sentence.");
    const std::string out = tempPath("short.aiff");
    for (auto _ : state) {
        const auto start = Clock::now();
        const pid_t pid = startExport(in, out);
        if (pid < 0 || !finishedWell(pid)) {
            state.SkipWithError("say failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::remove(out.c_str());
}

}  // namespace

// With manual time, the reported figures are the spawn-to-exit times set above, not the library's
// clock over the loop.
BENCHMARK(exportThroughput)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(timeToFirstAudio)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(shortExport)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
