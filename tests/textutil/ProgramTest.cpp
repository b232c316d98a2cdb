// The built textutil program, run as the reader runs it: an argument list, no shell.
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

// Passed to posix_spawn below, so the program sees the same environment variables as the test
// process.
extern char** environ;

namespace {

// Everything one run of the program produced. stdout and stderr are kept apart so a test can
// require either one to be empty. exitCode stays -1 only until run sets it.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Starts TEXTUTIL_PATH with args as separate argv entries, in cwd when one is given, reads both
// pipes to end of file, then reaps the child. Throws std::runtime_error when a pipe or the spawn
// fails.
Outcome run(const std::vector<std::string>& args, const std::string& cwd = "") {
    int outPipe[2], errPipe[2];
    // With O_CLOEXEC the child keeps only the copies made on descriptors 1 and 2, not the original
    // pipe ends.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // These actions run in the child before exec and point its stdout and stderr at the pipes'
    // write ends. stdin stays whatever the test has.
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);
    // posix_spawn_file_actions_addchdir_np is a non-POSIX extension. With an empty cwd the child
    // starts in the test's own working directory.
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    std::vector<char*> argv;
    // argv needs mutable char*, so the program path and each argument are copied into strings this
    // frame owns. Neither vector changes after the pointers are taken, so the pointers stay valid
    // through posix_spawn.
    std::string program = TEXTUTIL_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    // No shell is involved, so each argument reaches the program byte for byte, whatever spaces,
    // quotes or $(...) it contains.
    int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent's write ends must be closed before reading. Otherwise read would never return 0,
    // because the pipes would stay writable after the child exits.
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) throw std::runtime_error("posix_spawn");
    Outcome r;
    // Both pipes are polled together, so a child that fills one pipe while the test waits on the
    // other cannot stall the run. open counts the pipes not yet at end of file.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open = 2;
    // The loop also stops when poll fails or sees 30 seconds without activity. In that case
    // waitpid below still blocks until the child ends.
    while (open > 0 && poll(fds, 2, 30000) > 0) {
        for (int i = 0; i < 2; ++i) {
            // A finished pipe has fd -1, which poll skips and reports with revents 0. End of file
            // may show as POLLHUP without POLLIN, and the read then returns 0.
            if (fds[i].fd < 0 || !fds[i].revents) continue;
            char buf[65536];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            // A read of 0 (end of file) and a read of -1 (error) both close that pipe, so a
            // failing pipe cannot keep the loop spinning.
            if (n > 0) {
                sinks[i]->append(buf, size_t(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Follows the shell convention for signals: a child killed by SIGSEGV (11) reports 139.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// The single accepted command form, with the path as its last argument.
Outcome convert(const std::string& path) { return run({"-stdout", "-convert", "txt", path}); }

// A Word 95 document in Russian, fast-saved: Windows-1251 text in pieces.
std::string russianWord95() {
    // The text is Windows-1251 bytes and the expected output is UTF-8. The case passes only if the
    // converter decodes the text in the document's own code page.
    fixtures::Doc d = fixtures::word6Doc("\xCA\xED\xE8\xE3\xE0 Word 95\r", 0xA5DC, 104);
    d.lid = 0x0419;
    d.complex = true;
    return fixtures::doc(d);
}

// Each extension is wrong for its bytes or missing: RTF named .DOC, HTML and plain text named
// .doc, a DOCX called mydoc. These cases pass only if the format is detected from content. An
// empty .doc converts to empty output with exit 0.
TEST(Program, ConvertsByContentWhateverTheName) {
    struct {
        std::string name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"report.RTF", "{\\rtf1\\ansi Caf\\'e9\\par}", "Caf\xC3\xA9\n"},
        {"notes.DOC", "{\\rtf1 really rtf}", "really rtf\n"},
        {"letter.doc", "plain text saved as doc\n", "plain text saved as doc\n"},
        {"page.doc", "<html><body><p>html as doc</p></body></html>", "html as doc\n"},
        {"mydoc", fixtures::docx("<w:p><w:r><w:t>docx</w:t></w:r></w:p>"), "docx\n"},
        {"a.odt", fixtures::odt("<text:p>odt</text:p>"), "odt\n"},
        {"b.doc", fixtures::doc(u"word 97\r", false), "word 97\n"},
        {"russian.doc", russianWord95(), "\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0 Word 95\n"},
        {"page.webarchive", fixtures::webArchive("<p>archived</p>", "UTF-8"), "archived\n"},
        {"empty.doc", "", ""},
        {"word2003.doc", fixtures::wordXml2003("<w:p><w:r><w:t>saved as XML</w:t></w:r></w:p>"), "saved as XML\n"},
    };
    // Every case checks the exit code, stdout and stderr, each tagged with the case's name so a
    // failure names it.
    for (const auto& c : cases) {
        Outcome r = convert(fixtures::tempFile(c.name, c.bytes));
        EXPECT_EQ(r.exitCode, 0) << c.name;
        EXPECT_EQ(r.out, c.text) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
    }
}

// Word's "web page" saved as .doc: HTML in Windows-1252 that starts with a
// <meta>, its list labels between down-level conditional markers.
TEST(Program, WordWebPageSavedAsDoc) {
    // The expected output keeps the "1." label written inside the supportLists block, followed by
    // its two &nbsp; and a space. The image inside the vml block adds nothing, and the page's high
    // bytes come back in UTF-8.
    const std::string page =
        "<meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\">\r\n"
        "<meta name=ProgId content=Word.Document>\r\n"
        "<p class=MsoListParagraphCxSpFirst style='mso-list:l0 level1 lfo1'><![if !supportLists]><span "
        "style='mso-list:Ignore'>1.<span>&nbsp;&nbsp; </span></span><![endif]>Caf\xE9</p>\r\n"
        "<p class=MsoNormal><![if !vml]><img src=\"page_files/image001.png\"><![endif]>cr\xE8me</p>\r\n";
    Outcome r = convert(fixtures::tempFile("web page.doc", page));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "1.\xC2\xA0\xC2\xA0 Caf\xC3\xA9\ncr\xC3\xA8me\n");
    EXPECT_EQ(r.err, "");
}

TEST(Program, FileArgumentIsTakenLiterally) {
    // The relative name "-x.rtf", run from its own directory, must be read as the file after the
    // three option words, not as an option.
    std::string path = fixtures::tempFile("-x.rtf", "{\\rtf1 dash}");
    std::string dir = std::filesystem::path(path).parent_path();
    Outcome r = run({"-stdout", "-convert", "txt", "-x.rtf"}, dir);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "dash\n");
    // Shell characters in a name mean nothing.
    Outcome s = convert(fixtures::tempFile("$(touch pwned); `x` 'q\".doc", "{\\rtf1 safe}"));
    EXPECT_EQ(s.out, "safe\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "/pwned"));
}

TEST(Program, FailuresGiveOneLineAndNoText) {
    // An OLE2 file whose first allocation-table pointer is invalid: libgsf warns about it.
    std::string noisyOle2 = fixtures::ole2({{"WordDocument", std::string(5000, 'x')}});
    // Overwrites four bytes at offset 0x4C. The case below expects a message that mentions OLE2
    // and stays one line, so library warnings must not reach stderr as extra lines.
    noisyOle2.replace(0x4C, 4, "\xFF\x2E\xFF\xFF");
    // The directory holding temporary files, reused for the missing path, the directory case and
    // the FIFO.
    std::string dir = std::filesystem::path(fixtures::tempFile("x", "")).parent_path();
    // Nobody writes to this pipe: opening it for reading must not wait.
    std::string fifo = dir + "/pipe.doc";
    // mkfifo fails if the path already exists, and the ASSERT then ends the test here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct {
        const char* name;
        std::string path;
        std::string reason;
    } cases[] = {
        {"missing", dir + "/missing.rtf", "No such file or directory"},
        {"directory", dir, "Is a directory"},
        {"fifo", fifo, "not a regular file"},
        {"unknownBinary", fixtures::tempFile("bin.doc", std::string("\x01\x02\0\x03", 4)), "unknown document format"},
        {"damagedZip", fixtures::tempFile("bad.docx", "PK\x03\x04 broken"), "damaged ZIP container"},
        {"libraryWarnings", fixtures::tempFile("noisy.doc", noisyOle2), "OLE2"},
        {"encryptedOdt", fixtures::tempFile("locked.odt", fixtures::odtWithManifest("\x8B\x1F", {"content.xml"})),
         "an encrypted OpenDocument document"},
        {"newlineInName", fixtures::tempFile("two\nlines.doc", std::string("\0", 1)), "unknown document format"},
        {"word2", fixtures::tempFile("old.doc", std::string("\xDB\xA5\x2D\0", 4) + std::string(600, '\0')),
         "Word 2 documents are not supported"},
    };
    for (const auto& c : cases) {
        Outcome r = convert(c.path);
        // Every failure exits 1 and writes nothing to stdout.
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        ASSERT_FALSE(r.err.empty()) << c.name;
        // The first newline must be the last character, so stderr holds exactly one line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.name << ": " << r.err;
        std::string shownName = std::filesystem::path(c.path).filename().string();
        // A name containing a newline could not be shown unchanged in a one-line message, so only
        // the other names are required to appear.
        if (shownName.find('\n') == std::string::npos) {
            EXPECT_NE(r.err.find(shownName), std::string::npos) << c.name << ": " << r.err;
        }
    }
}

// Each list differs from "-stdout -convert txt FILE": it is empty, has the file alone, lacks
// -stdout, asks for html, lacks the file, or adds an argument. Each must exit 2 with the usage
// line and print nothing on stdout, even though the file exists.
TEST(Program, WrongArgumentsPrintUsage) {
    std::string file = fixtures::tempFile("u.rtf", "{\\rtf1 x}");
    for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                  {file},
                                                                  {"-convert", "txt", file},
                                                                  {"-stdout", "-convert", "html", file},
                                                                  {"-stdout", "-convert", "txt"},
                                                                  {"-stdout", "-convert", "txt", file, "extra"}}) {
        Outcome r = run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "usage: textutil -stdout -convert txt FILE\n");
    }
}

}  // namespace
