/*
 * Benchmarks textutil::Converter::convert on documents holding about 10 MiB of text each, in RTF,
 * .docx, .odt, .doc, HTML, web archive and plain text. It adds office-style variants, whose every
 * paragraph and run restates its properties, and .doc files built to make style resolution costly.
 * paragraphs() feeds the same word sequence through a lambda for each format, and documents()
 * builds all of them once, on first use. Each benchmark times the in-process conversion, then
 * hands a temporary copy to the Spawner helper, which runs the program at TEXTUTIL_PATH five times
 * and returns its median wall time and peak memory. main forks that helper before any document
 * exists, and --save_documents writes the documents out instead of running the benchmarks.
 */
#include "Converter.h"
#include "Fixtures.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// 10 MiB of text, counted without markup, so every format carries about the same words.
constexpr size_t kTextSize = 10u << 20;

// Paragraphs of ordinary prose with a few accented words, about kTextSize in all.
// Each comes in three runs (the middle one bold where the format has bold).
template <class Para>
std::string paragraphs(Para para) {
    static const char* words[] = {"the",   "reader", "opens", "a",           "document",     "and",
                                  "shows", "its",    "text",  "caf\xC3\xA9", "na\xC3\xAFve", "quickly",
                                  "while", "pages",  "turn",  "slowly"};
    std::string out;
    // Counts the words and spaces of each paragraph plus one for its end, not the markup that para
    // wraps around them. The loop ends once this count reaches kTextSize.
    size_t text = 0;
    // Every call starts from seed 1, so every format holds the same word sequence.
    unsigned seed = 1;
    while (text < kTextSize) {
        std::string part[3];
        for (int w = 0; w < 90; ++w) {
            seed = seed * 1103515245u + 12345u;
            // Words 0 to 7 go to the first run, 8 to 11 to the second and 12 to 89 to the third:
            // 8, 4 and 78 words.
            std::string& p = part[w < 8 ? 0 : w < 12 ? 1 : 2];
            p += words[(seed >> 16) % 16];
            p += ' ';
        }
        // Drops the trailing space of the third run only. The first two runs keep theirs, so the
        // three runs join into one line of words.
        part[2].pop_back();
        text += part[0].size() + part[1].size() + part[2].size() + 1;
        // para returns the paragraph in its format's markup. Callers that need only its side
        // effects return an empty string.
        out += para(part[0], part[1], part[2]);
    }
    return out;
}

// Turns UTF-8 into RTF text: each two-byte sequence led by 0xC3 becomes an \'xx escape of its
// Latin-1 code, and every other byte is copied unchanged.
std::string latin1(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = utf8[i];
        if (c == 0xC3) {
            char hex[8];
            // Setting bit 0x40 of the continuation byte gives the code, e.g. 0xA9 | 0x40 = 0xE9,
            // written as \'e9. The index also steps past the continuation byte.
            snprintf(hex, sizeof hex, "\\'%02x", (uint8_t(utf8[++i]) | 0x40) & 0xFF);
            out += hex;
        } else {
            out.push_back(char(c));
        }
    }
    return out;
}

// The same text as an office suite writes it: every paragraph and every run
// carries its properties in full (style, fonts, sizes, languages, bidi and
// spacing), as the free office suites save RTF, .docx, .odt and .doc.
std::string officeRtf() {
    // Font, size and language controls that every style, paragraph and run repeats in full.
    const std::string loch =
        "\\rtlch\\af6\\afs24\\alang1081 \\ltrch\\hich\\af3\\afs24\\alang1033"
        "\\dbch\\af5\\langfe2052\\loch\\f3\\fs24\\lang1033";
    const std::string pard = "\\pard\\plain \\s20" + loch +
                             "\\widctlpar\\hyphpar0\\sb0\\sa140\\sl276\\slmult1"
                             "\\ql\\ltrpar\\cf0\\kerning1\\dbch\\af7\\langfe2052";
    std::string head =
        "{\\rtf1\\ansi\\deff4\\adeflang1025\n"
        "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f1\\froman\\fprq2\\fcharset2 Symbol;}"
        "{\\f2\\fswiss\\fprq2\\fcharset0 Arial;}{\\f3\\froman\\fprq2\\fcharset0 Liberation Serif{\\*\\falt Times New "
        "Roman};}"
        "{\\f4\\fswiss\\fprq2\\fcharset0 Liberation Sans{\\*\\falt Arial};}{\\f5\\fnil\\fprq2\\fcharset0 Noto Sans CJK "
        "SC;}"
        "{\\f6\\fnil\\fprq2\\fcharset0 Lohit Devanagari;}{\\f7\\fnil\\fprq0\\fcharset128 Lohit Devanagari;}}\n"
        "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;\\red0\\green255\\blue0;}"
        "\n"
        "{\\stylesheet{\\s0\\snext0" +
        loch +
        "\\widctlpar\\hyphpar0\\ltrpar\\cf0\\kerning1 Normal;}\n"
        "{\\s20\\sbasedon0\\snext20" +
        loch +
        "\\sb0\\sa140\\sl276\\slmult1 Body Text;}}\n"
        "{\\*\\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}"
        "{\\info{\\creatim\\yr2026\\mo12\\dy13\\hr9\\min30}{\\revtim\\yr2026\\mo12\\dy13\\hr9\\min31}}"
        "\\deftab709\\hyphauto0\\viewscale100\\formshade\\paperh15840\\paperw12240\\margl1134\\margr1134"
        "\\margt1134\\margb1134\\sectd\\sbknone\\pgndec\\sftnnar\\saftnnrlc\\sectunlocked1\\pgwsxn12240"
        "\\pghsxn15840\\marglsxn1134\\margrsxn1134\\margtsxn1134\\margbsxn1134\\ftnbj\\ftnstart1\\ftnrstcont"
        "\\ftnnar\\aenddoc\\aftnrstcont\\aftnstart1\\aftnnrlc\n{\\*\\ftnsep\\chftnsep}";
    // Each paragraph resets with \pard\plain and restates all its properties. Each of its three
    // runs is a group that restates loch, and the middle run adds the bold controls.
    return head + paragraphs([&](const std::string& a, const std::string& b, const std::string& c) {
               return pard + "{" + loch + "\\rtlch \\ltrch\\loch\n" + latin1(a) + "}{" + loch +
                      "\\rtlch\\ab \\ltrch\\loch\\b\n" + latin1(b) + "}{" + loch + "\\rtlch \\ltrch\\loch\n" +
                      latin1(c) + "}\n\\par ";
           }) +
           "}";
}

std::string officeDocx() {
    const std::string lang = "<w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\" w:bidi=\"hi-IN\"/>";
    const std::string run =
        "<w:rFonts w:ascii=\"Liberation Serif\" w:hAnsi=\"Liberation Serif\""
        " w:eastAsia=\"Noto Sans CJK SC\" w:cs=\"Lohit Devanagari\"/>";
    const std::string size = "<w:kern w:val=\"2\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>" + lang;
    const std::string pPr =
        "<w:pPr><w:pStyle w:val=\"BodyText\"/><w:widowControl/><w:bidi w:val=\"0\"/>"
        "<w:spacing w:before=\"0\" w:after=\"140\" w:line=\"276\" w:lineRule=\"auto\"/>"
        "<w:jc w:val=\"start\"/><w:rPr>" +
        run + size + "</w:rPr></w:pPr>";
    // Builds one run carrying its full run properties; props goes between the fonts and the size.
    auto r = [&](const std::string& props, const std::string& t) {
        return "<w:r><w:rPr>" + run + props + size + "</w:rPr><w:t xml:space=\"preserve\">" + t + "</w:t></w:r>";
    };
    // Only the middle run is bold. The body is handed to fixtures::docx.
    return fixtures::docx(paragraphs([&](const std::string& a, const std::string& b, const std::string& c) {
        return "<w:p>" + pPr + r("", a) + r("<w:b/><w:bCs/>", b) + r("", c) + "</w:p>";
    }));
}

std::string officeOdt() {
    std::string styles = "<office:automatic-styles>";
    auto text = [](const std::string& extra) {
        return "<style:text-properties officeooo:rsid=\"0012a4f3\" style:font-name=\"Liberation Serif\""
               " fo:font-size=\"12pt\" fo:language=\"en\" fo:country=\"US\" style:font-name-complex=\"Lohit "
               "Devanagari\""
               " style:language-complex=\"hi\" style:country-complex=\"IN\"" +
               extra + "/>";
    };
    // 40 identical paragraph styles, P1 to P40, each with its text properties in full.
    for (int i = 1; i <= 40; ++i)
        styles += "<style:style style:name=\"P" + std::to_string(i) +
                  "\" style:family=\"paragraph\""
                  " style:parent-style-name=\"Text_20_body\"><style:paragraph-properties fo:margin-top=\"0in\""
                  " fo:margin-bottom=\"0.0972in\" fo:line-height=\"115%\" fo:text-align=\"start\""
                  " style:writing-mode=\"lr-tb\"/>" +
                  text(" officeooo:paragraph-rsid=\"0012a4f3\"") + "</style:style>";
    styles += "<style:style style:name=\"T1\" style:family=\"text\">" + text("") +
              "</style:style>"
              "<style:style style:name=\"T2\" style:family=\"text\">" +
              text(" fo:font-weight=\"bold\" style:font-weight-complex=\"bold\"") + "</style:style>";
    styles += "</office:automatic-styles>";
    int n = 0;
    std::string body = paragraphs([&](const std::string& a, const std::string& b, const std::string& c) {
        // Paragraphs cycle through the 40 styles: n = 1 gives P2, n = 39 gives P40 and n = 40
        // gives P1.
        return "<text:p text:style-name=\"P" + std::to_string(++n % 40 + 1) + "\"><text:span text:style-name=\"T1\">" +
               a + "</text:span><text:span text:style-name=\"T2\">" + b +
               "</text:span><text:span text:style-name=\"T1\">" + c + "</text:span></text:p>";
    });
    // The package holds only a mimetype entry and content.xml, where the automatic styles come
    // before the body.
    return fixtures::zip({{"mimetype", "application/vnd.oasis.opendocument.text"},
                          {"content.xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                           " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
                           " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
                           " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
                           " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
                           " xmlns:officeooo=\"http://openoffice.org/2009/office\" office:version=\"1.3\">" +
                               styles + "<office:body><office:text><text:sequence-decls/>" + body +
                               "</office:text></office:body></office:document-content>"}});
}

std::string officeDoc() {
    // Writes a 16-bit value low byte first.
    auto put16 = [](std::string& g, uint16_t v) {
        g.push_back(char(v & 0xFF));
        g.push_back(char(v >> 8));
    };
    // Paragraphs: widow control, alignment, bidi off, spacing before and
    // after, line spacing 1.15, font alignment.
    std::string papx;
    // Each of these four sprms takes a one-byte operand: 1 for the first and 0 for the rest.
    for (uint16_t sprm : {0x2431, 0x2403, 0x2461, 0x2441}) {
        put16(papx, sprm);
        papx.push_back(sprm == 0x2431 ? 1 : 0);
    }
    // Three sprms with one 16-bit operand each, then one with two 16-bit values.
    for (auto [sprm, v] : {std::pair<uint16_t, uint16_t>{0xA413, 0}, {0xA414, 140}, {0x4439, 4}})
        put16(papx, sprm), put16(papx, v);
    put16(papx, 0x6412), put16(papx, 276), put16(papx, 1);
    // Runs: three fonts, sizes, languages (the bidi ones too); bold in the middle.
    std::string chpx;
    for (auto [sprm, v] : {std::pair<uint16_t, uint16_t>{0x4A4F, 3},
                           {0x4A50, 5},
                           {0x4A51, 6},
                           {0x4A43, 24},
                           {0x4A61, 24},
                           {0x486D, 0x0409},
                           {0x486E, 0x0804},
                           {0x485F, 0x0439}})
        put16(chpx, sprm), put16(chpx, v);
    // The bold runs carry all of chpx plus two more one-byte sprms set to 1.
    std::string bold = chpx;
    put16(bold, 0x0835), bold.push_back(1);
    put16(bold, 0x085C), bold.push_back(1);

    fixtures::Doc d;
    std::u16string& text = d.text;
    // Appends UTF-8 as UTF-16 units, folding each 0xC3 pair into one unit as latin1 does. It
    // returns the new end of the text, which becomes the next range boundary.
    auto add = [&](const std::string& utf8) {
        for (size_t i = 0; i < utf8.size(); ++i) {
            unsigned char c = utf8[i];
            text.push_back(c == 0xC3 ? char16_t((uint8_t(utf8[++i]) | 0x40) & 0xFF) : char16_t(c));
        }
        return text.size();
    };
    paragraphs([&](const std::string& a, const std::string& b, const std::string& c) {
        size_t start = text.size();
        // The third run ends with \r, the .doc paragraph mark, so its end also closes the
        // paragraph range.
        size_t ea = add(a), eb = add(b), ec = add(c + "\r");
        // Three adjacent character ranges, [start, ea), [ea, eb) and [eb, ec), and one paragraph
        // range over all of them.
        d.characters.push_back({{start, ea}, chpx});
        d.characters.push_back({{ea, eb}, bold});
        d.characters.push_back({{eb, ec}, chpx});
        d.paragraphs.push_back({{start, ec}, papx});
        return std::string();
    });
    return fixtures::doc(d);
}

// A .doc shaped to make style resolution costly: 40,000 runs, each in the
// character style at the end of a 65-style based-on chain whose styles carry
// thousands of sprms, and each with a size of its own, so that no two runs
// share their properties. Word 6's form is about 1.5 MB.
std::string styleChainDoc(bool word6) {
    // Two bytes, low byte first, as a sprm operand.
    auto two = [](uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    // sprmCHps and sprmCIstd, in Word 6's one-byte form or Word 97's.
    auto size = [&](uint16_t hps) { return word6 ? fixtures::sprm6(99, two(hps)) : fixtures::sprm(0x4A43, two(hps)); };
    auto characterStyle = [&](uint16_t istd) {
        return word6 ? fixtures::sprm6(80, two(istd)) : fixtures::sprm(0x4A30, two(istd));
    };
    fixtures::Doc d;
    d.word6 = word6;
    if (word6) d.wIdent = 0xA5DC, d.nFib = 104;
    // Styles 10 to 74. From k = 1 on, each style is based on kFirst + k - 1, so the last one, 74,
    // ends a chain of 65.
    constexpr uint16_t kFirst = 10, kStyles = 65;
    d.styles.push_back({0, false, 0xFFF, ""});
    // Size sprms for 24 are repeated until the filler reaches 12,000 bytes, and every chained
    // style carries all of it.
    std::string filler;
    while (filler.size() < 12000) filler += size(24);
    for (uint16_t k = 0; k < kStyles; ++k)
        d.styles.push_back({uint16_t(kFirst + k), true, uint16_t(k ? kFirst + k - 1 : 0xFFF), filler});
    const uint16_t last = kFirst + kStyles - 1;
    // Every tenth run ends with \r, so the 40,000 runs make 4,000 paragraphs.
    for (uint16_t run = 0; run < 40000; ++run) {
        size_t start = d.text.size();
        d.text += run % 10 == 9 ? u"word\r" : u"word ";
        // Each run names style 74 and adds a size equal to its index, so no two runs resolve to
        // the same properties.
        d.characters.push_back({{start, d.text.size()}, characterStyle(last) + size(run)});
    }
    return fixtures::doc(d);
}

const std::map<std::string, std::string>& documents() {
    // Built once, on the first call, and kept for the rest of the process; this is the step that
    // makes the process large.
    static const std::map<std::string, std::string> docs = [] {
        std::map<std::string, std::string> d;
        d["rtf"] =
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
            "{\\colortbl;\\red0\\green0\\blue0;}\n" +
            paragraphs([](const std::string& a, const std::string& b, const std::string& c) {
                return "\\pard\\plain\\f0\\fs24 " + latin1(a) + "{\\b " + latin1(b) + "}" + latin1(c) + "\\par\n";
            }) +
            "}";
        d["docx"] = fixtures::docx(paragraphs([](const std::string& a, const std::string& b, const std::string& c) {
            return "<w:p><w:pPr><w:pStyle w:val=\"Normal\"/></w:pPr><w:r><w:t xml:space=\"preserve\">" + a +
                   "</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">" + b +
                   "</w:t></w:r><w:r><w:t xml:space=\"preserve\">" + c + "</w:t></w:r></w:p>";
        }));
        d["odt"] = fixtures::odt(paragraphs([](const std::string& a, const std::string& b, const std::string& c) {
            return "<text:p text:style-name=\"P1\">" + a + "<text:span text:style-name=\"T1\">" + b + "</text:span>" +
                   c + "</text:p>";
        }));
        d["html"] = "<!DOCTYPE html><html><head><title>t</title></head><body>" +
                    paragraphs([](const std::string& a, const std::string& b, const std::string& c) {
                        return "<p>" + a + "<b>" + b + "</b>" + c + "</p>\n";
                    }) +
                    "</body></html>";
        std::u16string u16;
        std::string plain = paragraphs(
            [](const std::string& a, const std::string& b, const std::string& c) { return a + b + c + "\r"; });
        // Folds each 0xC3 pair into one UTF-16 unit, as officeDoc's add does.
        for (size_t i = 0; i < plain.size(); ++i) {
            unsigned char c = plain[i];
            u16.push_back(c == 0xC3 ? char16_t((uint8_t(plain[++i]) | 0x40) & 0xFF) : char16_t(c));
        }
        d["doc"] = fixtures::doc(u16, false);
        d["webarchive"] = fixtures::webArchive(d["html"], "UTF-8");
        d["rtf_office"] = officeRtf();
        d["docx_office"] = officeDocx();
        d["odt_office"] = officeOdt();
        d["doc_office"] = officeDoc();
        // As the free office suite lays out the WordDocument stream of such a
        // file: its blocks in a few runs out of order, so no read of the
        // whole stream can be handed out in place.
        d["doc_office_scattered"] = fixtures::scatterStream(d["doc_office"], "WordDocument", 10000);
        d["doc6_style_chain"] = styleChainDoc(true);
        d["doc_style_chain"] = styleChainDoc(false);
        // The plain text ends its lines with '\n', where the .doc text above uses '\r'.
        d["txt"] = paragraphs(
            [](const std::string& a, const std::string& b, const std::string& c) { return a + b + c + "\n"; });
        return d;
    }();
    return docs;
}

// The real program converting a document, as the reader runs it: the median
// wall time of a few runs (start-up included) and the peak memory. The program
// is started from a small helper forked before the documents are built: a
// child of this large process would report our own memory as its peak.
struct Spawner {
    // Runs per document; the median is the middle one of the five.
    static constexpr int kRuns = 5;
    struct Figures {
        // -1 in either field means the program was not measured.
        double seconds = -1, peakMiB = -1;
    };

    // The write end of the request pipe and the read end of the reply pipe. Both stay -1 unless
    // start succeeds, and measure then answers with -1 figures.
    int request = -1, reply = -1;

    void start() {
        int toHelper[2], fromHelper[2];
        if (pipe(toHelper) != 0 || pipe(fromHelper) != 0) return;
        // The helper keeps only the read end for requests and the write end for replies. _exit
        // leaves this process's exit handlers and static destructors unrun in the helper.
        if (fork() == 0) {
            close(toHelper[1]);
            close(fromHelper[0]);
            serve(toHelper[0], fromHelper[1]);
            _exit(0);
        }
        // The parent keeps the other two ends. When it exits, its request end closes, the helper's
        // read returns 0, and the helper ends.
        close(toHelper[0]);
        close(fromHelper[1]);
        request = toHelper[1];
        reply = fromHelper[0];
    }

    static void serve(int in, int out) {
        char path[4096];
        ssize_t n;
        // Each read is taken as one whole path and terminated in place.
        while ((n = read(in, path, sizeof path - 1)) > 0) {
            path[n] = 0;
            Figures f;
            std::vector<double> times;
            for (int run = 0; run < kRuns; ++run) {
                auto started = std::chrono::steady_clock::now();
                pid_t pid = fork();
                // In the grandchild, standard output goes to /dev/null, so the converted text is
                // thrown away. 127 is the exit status if exec fails.
                if (pid == 0) {
                    int devnull = open("/dev/null", O_WRONLY);
                    dup2(devnull, 1);
                    execl(TEXTUTIL_PATH, TEXTUTIL_PATH, "-stdout", "-convert", "txt", path,
                          static_cast<char*>(nullptr));
                    _exit(127);
                }
                int status = 0;
                rusage ru{};
                // wait4 gives the resource use of this one run. A failed fork, a failed wait or a
                // nonzero exit ends the runs early.
                if (pid <= 0 || wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    break;
                // Timed from before the fork to after the reaping, so program start-up is
                // included.
                times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
                // ru_maxrss is in KiB on Linux; the peak kept is the largest over the runs.
                f.peakMiB = std::max(f.peakMiB, double(ru.ru_maxrss) / 1024.0);
            }
            // Figures are reported only when all five runs succeeded; otherwise both fields stay
            // -1.
            if (times.size() == size_t(kRuns)) {
                std::sort(times.begin(), times.end());
                // Index 2 of the five sorted times is the median.
                f.seconds = times[kRuns / 2];
            } else {
                f = Figures();
            }
            // The struct is sent as raw bytes. Both ends run the same program, so the layout
            // agrees.
            if (write(out, &f, sizeof f) != ssize_t(sizeof f)) return;
        }
    }

    // Sends one path and blocks until the helper has run the program five times and answered.
    Figures measure(const std::string& path) {
        Figures f;
        if (request < 0 || write(request, path.data(), path.size()) != ssize_t(path.size()) ||
            read(reply, &f, sizeof f) != ssize_t(sizeof f))
            return Figures();
        return f;
    }
};

Spawner spawner;

void convert(benchmark::State& state, const char* kind) {
    const std::string& doc = documents().at(kind);
    size_t out = 0;
    for (auto _ : state) {
        // Only this in-process conversion is timed; the external program runs after the loop.
        std::string text = textutil::Converter::convert(doc.data(), doc.size());
        out = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // Throughput counts bytes of text produced, not bytes of input.
    state.SetBytesProcessed(int64_t(out) * state.iterations());
    state.counters["text_MB"] = double(out) / 1e6;
    state.counters["input_MB"] = double(doc.size()) / 1e6;
    Spawner::Figures program = spawner.measure(fixtures::tempFile(std::string("bench.") + kind, doc));
    // Text MB over the program's median seconds, e.g. 10.5 MB in 0.5 s give 21. The value is -1
    // when the program was not measured.
    state.counters["program_MB_per_s"] = program.seconds > 0 ? double(out) / 1e6 / program.seconds : -1;
    state.counters["program_peak_MiB"] = program.peakMiB;
}

// Each registration passes its kind to convert, which looks it up in documents(); the first
// benchmark to run builds them all.
BENCHMARK_CAPTURE(convert, rtf, "rtf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, docx, "docx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, odt, "odt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, doc, "doc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, html, "html")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, webarchive, "webarchive")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, txt, "txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, rtf_office, "rtf_office")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, docx_office, "docx_office")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, odt_office, "odt_office")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, doc_office, "doc_office")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, doc_office_scattered, "doc_office_scattered")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, doc6_style_chain, "doc6_style_chain")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, doc_style_chain, "doc_style_chain")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The helper is forked first, while the process is still small and no document exists.
    spawner.start();
    // Initialize removes the flags it knows from argv, so the loop below sees only the others.
    benchmark::Initialize(&argc, argv);
    // --save_documents=DIR writes the documents as bench.<kind>, to time the
    // program on them with other tools (e.g. /usr/bin/time -v), then stops.
    const std::string save = "--save_documents=";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.compare(0, save.size(), save) != 0) continue;
        // Writes every document and prints its path, in key order, and returns without running the
        // benchmarks.
        for (const auto& [kind, bytes] : documents()) {
            std::string path = arg.substr(save.size()) + "/bench." + kind;
            std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
            std::printf("%s\n", path.c_str());
        }
        return 0;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
