#include "Converter.h"
#include "Fixtures.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>

namespace {

constexpr size_t kTextSize = 10u << 20;

// Paragraphs of ordinary prose with a few accented words, about kTextSize in all.
// Each comes in three runs (the middle one bold where the format has bold).
template <class Para>
std::string paragraphs(Para para)
{
    static const char* words[] = {"the", "reader", "opens", "a", "document", "and", "shows", "its", "text",
                                  "caf\xC3\xA9", "na\xC3\xAFve", "quickly", "while", "pages", "turn", "slowly"};
    std::string out;
    size_t text = 0;
    unsigned seed = 1;
    while (text < kTextSize) {
        std::string part[3];
        for (int w = 0; w < 90; ++w) {
            seed = seed * 1103515245u + 12345u;
            std::string& p = part[w < 8 ? 0 : w < 12 ? 1 : 2];
            p += words[(seed >> 16) % 16];
            p += ' ';
        }
        part[2].pop_back();
        text += part[0].size() + part[1].size() + part[2].size() + 1;
        out += para(part[0], part[1], part[2]);
    }
    return out;
}

std::string latin1(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = utf8[i];
        if (c == 0xC3) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\'%02x", (uint8_t(utf8[++i]) | 0x40) & 0xFF);
            out += hex;
        } else {
            out.push_back(char(c));
        }
    }
    return out;
}

const std::map<std::string, std::string>& documents()
{
    static const std::map<std::string, std::string> docs = [] {
        std::map<std::string, std::string> d;
        d["rtf"] = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
                   "{\\colortbl;\\red0\\green0\\blue0;}\n"
            + paragraphs([](const std::string& a, const std::string& b, const std::string& c) {
                  return "\\pard\\plain\\f0\\fs24 " + latin1(a) + "{\\b " + latin1(b)
                      + "}" + latin1(c) + "\\par\n";
              })
            + "}";
        d["docx"] = fixtures::docx(paragraphs([](const std::string& a, const std::string& b, const std::string& c) {
            return "<w:p><w:pPr><w:pStyle w:val=\"Normal\"/></w:pPr><w:r><w:t xml:space=\"preserve\">" + a
                + "</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">" + b
                + "</w:t></w:r><w:r><w:t xml:space=\"preserve\">" + c + "</w:t></w:r></w:p>";
        }));
        d["odt"] = fixtures::odt(paragraphs([](const std::string& a, const std::string& b, const std::string& c) {
            return "<text:p text:style-name=\"P1\">" + a + "<text:span text:style-name=\"T1\">"
                + b + "</text:span>" + c + "</text:p>";
        }));
        d["html"] = "<!DOCTYPE html><html><head><title>t</title></head><body>"
            + paragraphs([](const std::string& a, const std::string& b, const std::string& c) {
                  return "<p>" + a + "<b>" + b + "</b>" + c + "</p>\n";
              })
            + "</body></html>";
        std::u16string u16;
        std::string plain = paragraphs([](const std::string& a, const std::string& b, const std::string& c) { return a + b + c + "\r"; });
        for (size_t i = 0; i < plain.size(); ++i) {
            unsigned char c = plain[i];
            u16.push_back(c == 0xC3 ? char16_t((uint8_t(plain[++i]) | 0x40) & 0xFF) : char16_t(c));
        }
        d["doc"] = fixtures::doc(u16, false);
        d["webarchive"] = fixtures::webArchive(d["html"], "UTF-8");
        d["txt"] = paragraphs([](const std::string& a, const std::string& b, const std::string& c) { return a + b + c + "\n"; });
        return d;
    }();
    return docs;
}

// Peak memory of the real program converting a document once. The program is
// started from a small helper forked before the documents are built: a child
// of this large process would report our own memory as its peak.
struct Spawner {
    int request = -1, reply = -1;

    void start()
    {
        int toHelper[2], fromHelper[2];
        if (pipe(toHelper) != 0 || pipe(fromHelper) != 0)
            return;
        if (fork() == 0) {
            close(toHelper[1]);
            close(fromHelper[0]);
            serve(toHelper[0], fromHelper[1]);
            _exit(0);
        }
        close(toHelper[0]);
        close(fromHelper[1]);
        request = toHelper[1];
        reply = fromHelper[0];
    }

    static void serve(int in, int out)
    {
        char path[4096];
        ssize_t n;
        while ((n = read(in, path, sizeof path - 1)) > 0) {
            path[n] = 0;
            double mib = -1;
            pid_t pid = fork();
            if (pid == 0) {
                int devnull = open("/dev/null", O_WRONLY);
                dup2(devnull, 1);
                execl(TEXTUTIL_PATH, TEXTUTIL_PATH, "-stdout", "-convert", "txt", path, static_cast<char*>(nullptr));
                _exit(127);
            }
            int status = 0;
            rusage ru{};
            if (pid > 0 && wait4(pid, &status, 0, &ru) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
                mib = double(ru.ru_maxrss) / 1024.0;
            if (write(out, &mib, sizeof mib) != ssize_t(sizeof mib))
                return;
        }
    }

    double peakMiB(const std::string& path)
    {
        double mib = -1;
        if (request < 0 || write(request, path.data(), path.size()) != ssize_t(path.size())
            || read(reply, &mib, sizeof mib) != ssize_t(sizeof mib))
            return -1;
        return mib;
    }
};

Spawner spawner;

void convert(benchmark::State& state, const char* kind)
{
    const std::string& doc = documents().at(kind);
    size_t out = 0;
    for (auto _ : state) {
        std::string text = textutil::Converter::convert(doc.data(), doc.size());
        out = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(out) * state.iterations());
    state.counters["text_MB"] = double(out) / 1e6;
    state.counters["input_MB"] = double(doc.size()) / 1e6;
    state.counters["program_peak_MiB"] = spawner.peakMiB(fixtures::tempFile(std::string("bench.") + kind, doc));
}

BENCHMARK_CAPTURE(convert, rtf, "rtf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, docx, "docx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, odt, "odt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, doc, "doc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, html, "html")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, webarchive, "webarchive")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, txt, "txt")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    spawner.start();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
