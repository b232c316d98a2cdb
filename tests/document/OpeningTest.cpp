/*
 * Checks Document::GetTextFile: which files go through textutil, what the view shows when textutil
 * fails, how a file name reaches textutil, how plain-text bytes are decoded, and the text colour
 * for each mode. It also checks Get_File_Ext. Each test writes its file under the home folder with
 * writeFile, and textutilScript gives the shell commands that run as textutil, so each case
 * chooses textutil's output and exit status.
 */
#include "DocumentTest.h"

#include "SystemState.h"

#include <QFile>

// Reading a document into the view: plain text directly, other formats
// through textutil.
using OpeningTest = DocumentTest;

namespace {
// Short ASCII lines, `size` bytes in all.
QByteArray lines(int size) { return QByteArray("0123456789abcde\n").repeated(size / 16 + 1).left(size); }
}  // namespace

TEST_F(OpeningTest, ConversionIsChosenByLeadingBytesOrName) {
    // Every converted case shows CONVERTED, the script's output, so the check can tell converted
    // text from the raw bytes.
    textutilScript("printf CONVERTED");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool converted;
    };
    // A leading {\rtf in any case converts even a .txt file. .DOC, .odt, .Docx and .webarchive
    // names, and a name without an extension, convert whatever their bytes. A .rtf without the
    // header, a.docx.txt (only the last extension counts), a cut header such as {\rt, and files of
    // two or zero bytes stay plain.
    const Case cases[] = {
        {"report.RTF", "{\\rtf1 x}", true}, {"plain.rtf", "no header", false},
        {"notes.DOC", "plain", true},       {"mydoc", "plain", true},
        {"page.webarchive", "plain", true}, {"paper.odt", "plain", true},
        {"paper.Docx", "plain", true},      {"letter.txt", "{\\rtf1\\ansi x}", true},
        {"shout.txt", "{\\RTF1 x}", true},  {"a.docx.txt", "plain", false},
        {"short.txt", "{\\rt", false},      {"tiny.txt", "ab", false},
        {"empty.txt", "", false},
    };
    for (const Case& c : cases) {
        const QString path = writeFile(QString("Documents/") + c.name, c.bytes);
        ASSERT_TRUE(document().GetTextFile(path)) << c.name;
        EXPECT_EQ(text()->Text(), c.converted ? QString("CONVERTED") : QString::fromUtf8(c.bytes)) << c.name;
    }
    // None of these openings shows a message.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(OpeningTest, TextutilFailureLeavesAnEmptyLockedTextUnderTheNewName) {
    struct Case {
        const char* name;
        QByteArray script;  // "" means no program at all
        QString message;
    };
    // The message says why, in textutil's words without its "textutil: FILE: ".
    const Case cases[] = {
        {"textutil's reason",
         "printf 'partial'; echo \"textutil: $4: Word 6/95 documents are not supported\" >&2; exit 1",
         "Error in RTFutil.\nWord 6/95 documents are not supported"},
        {"another message", "printf 'partial'; echo oops >&2; exit 3", "Error in RTFutil.\noops"},
        {"no message", "exit 1", "Error in RTFutil."},
        {"crash", "printf 'partial'; kill -SEGV $$", "Error in RTFutil.\ntextutil stopped unexpectedly."},
        {"missing program", "", "Error in RTFutil.\ntextutil could not be started."},
    };
    // The name holds a colon and a space, and the title must still show it whole.
    const QString path = writeFile("Documents/story: one.rtf", "{\\rtf1 story}");
    for (const Case& c : cases) {
        // An empty script points textutil's path at a file that does not exist, so the program
        // cannot be started.
        if (c.script.isEmpty())
            Document::setTextutilPathForTests(home() + "/bin/no-such-textutil");
        else
            textutilScript(c.script);
        dialogs.messages.clear();
        // A title set beforehand shows that the title is rewritten even when the conversion fails.
        link->window->setWindowTitle("before");
        // GetTextFile still returns true: the failure is reported by one message, any partial
        // output is dropped, and the view is left empty and locked under the new name.
        EXPECT_TRUE(document().GetTextFile(path)) << c.name;
        EXPECT_EQ(dialogs.messages, QStringList{c.message}) << c.name;
        EXPECT_EQ(text()->Text(), "") << c.name;
        EXPECT_EQ(link->window->windowTitle(), "Brindlecot - story: one.rtf") << c.name;
        EXPECT_EQ(link->lockWords.last(), "locked") << c.name;
    }
}

TEST_F(OpeningTest, FileNameReachesTextutilUnchangedAndOutputIsUtf8) {
    const QString args = home() + "/args";
    // The script writes each argument followed by a NUL byte to the args file, then prints the
    // UTF-8 bytes of café.
    textutilScript("printf '%s\\0' \"$@\" > '" + args.toUtf8() + "'; printf 'caf\\303\\251'");
    // The name starts with a dash and holds quotes, a command substitution and a double space; it
    // must arrive as one argument, and nothing may run the touch.
    const QString path = writeFile("Documents/-it's \"q\" $(touch pwned) a  b.doc", "x");
    ASSERT_TRUE(document().GetTextFile(path));
    EXPECT_EQ(text()->Text(), QString::fromUtf8("café"));
    const QList<QByteArray> got = readFile(args).split('\0');
    // The arguments come in this order; the trailing empty element is what split leaves after the
    // last NUL.
    EXPECT_EQ(got, (QList<QByteArray>{"-stdout", "-convert", "txt", QFile::encodeName(path), ""}));
    // Neither the documents folder nor the working folder may hold the touched file.
    EXPECT_FALSE(QFile::exists(home() + "/Documents/pwned"));
    EXPECT_FALSE(QFile::exists("pwned"));
}

TEST_F(OpeningTest, PlainTextIsUtf8OrElseWindows1252) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    // Valid UTF-8 is read as such. Otherwise the whole file is read as Windows-1252, as the latin
    // case shows with é, €, and curly quotes. A UTF-8 sequence cut at the end also falls back to
    // Windows-1252, and a leading byte order mark is dropped.
    const Case cases[] = {
        {"utf8.txt", "caf\xc3\xa9 \xe2\x82\xac", QString::fromUtf8("café €")},
        {"latin.txt", "caf\xe9 \x80 \x93q\x94", QString::fromUtf8("café € “q”")},
        // Bytes without a character in the code page keep their C1 code points.
        {"gaps.txt", "\x81\x8d\x8f\x90\x9d", QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D")},
        {"cut.txt", "ab\xc3", QString::fromUtf16(u"ab\u00C3")},
        {"bom.txt", "\xef\xbb\xbfhi", "hi"},
        // Large files are read in pieces of 1 MiB: a character across the
        // seam stays whole, and a fault after the first piece still makes
        // the whole file Windows-1252.
        {"seam.txt", lines((1 << 20) - 1) + "\xc3\xa9\xef\xbb\xbfz",
         QString::fromLatin1(lines((1 << 20) - 1)) + QString::fromUtf16(u"\u00E9\uFEFFz")},
        {"late.txt", lines((1 << 20) + 5) + "\xc3\xa9\xe9",
         QString::fromLatin1(lines((1 << 20) + 5)) + QString::fromUtf16(u"\u00C3\u00A9\u00E9")},
    };
    // In seam.txt the two bytes of é sit on either side of the 1 MiB boundary, and the later byte
    // order mark, not being at the start, stays as U+FEFF. In late.txt the invalid byte comes
    // after that boundary, yet the earlier é bytes also turn into Windows-1252 characters.
    for (const Case& c : cases) {
        ASSERT_TRUE(document().GetTextFile(writeFile(QString("Documents/") + c.name, c.bytes))) << c.name;
        // EXPECT_TRUE on == keeps a megabyte of text out of the failure output.
        EXPECT_TRUE(text()->Text() == c.text) << c.name;
        // No byte may become the replacement character.
        EXPECT_FALSE(text()->Text().contains(QChar(0xFFFD))) << c.name;
    }
}

TEST_F(OpeningTest, TextColourFollowsTheMode) {
    const QString path = writeFile("Documents/a.txt", "a");
    // The mode is forced before each opening, and that opening then sets the colour: white text in
    // dark mode, black in light.
    SystemState::forceDarkMode(true);
    ASSERT_TRUE(document().GetTextFile(path));
    EXPECT_EQ(text()->palette().color(QPalette::Text), QColor(Qt::white));
    SystemState::forceDarkMode(false);
    ASSERT_TRUE(document().GetTextFile(path));
    EXPECT_EQ(text()->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(OpeningTest, FileExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.txt", ".txt"}, {"archive.tar.gz", ".gz"}, {"Chapter 2.rtf", ".rtf"}, {"README", "."}, {".profile", "."},
        {"name.", "."},    {"version.1 final", "."},  {"/x/y.d/plain", "."},
    };
    // These cases show that the result is the last dot of the final path part with what follows
    // it. It is "." when that part has no dot or starts with its only dot, and also when the
    // suffix holds a space. So "version.1 final" gives "." and "/x/y.d/plain" ignores the folder's
    // dot.
    for (const auto& [name, ext] : cases) EXPECT_EQ(Document::Get_File_Ext(name), ext) << name;
}
