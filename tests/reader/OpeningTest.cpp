#include "ReaderFixture.h"

#include "BinaryFile.h"
#include "Errors.h"
#include "MenuModel.h"
#include "OpenRecentMenuItem.h"
#include "SystemState.h"

#include <sys/stat.h>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>

using OpeningTest = ReaderTest;

namespace {
QByteArray record(const QString& path) {
    const QByteArray data = QFile::encodeName(path);
    BinaryWriter writer;
    writer.writeInt32(static_cast<std::int32_t>(data.size()));
    writer.writeBytes(data);
    return writer.data();
}
// Short ASCII lines, `size` bytes in all.
QByteArray lines(int size) { return QByteArray("0123456789abcde\n").repeated(size / 16 + 1).left(size); }
}  // namespace

TEST_F(OpeningTest, OpenFromTheDialogShowsTheDocumentLockedAndEntersTheHistory) {
    const QString path = writeFile("Documents/report.final.txt", "Hello\nworld");
    // A document with unsaved edits, unlocked, and a section list in use.
    w->ChangeLock("unlocked");
    w->document().CheckForSave = true;
    Globaly::EditMode = Globaly::UnlockedMode = Globaly::NewPage = true;
    Globaly::SearchTxt = "old";
    w->TBSave->setEnabled(true);
    w->TBAdd->setEnabled(true);
    w->TBNotes->setEnabled(false);
    w->TesselListBox()->AddRow("Chapter");
    w->TesselListBox()->setEnabled(true);

    dialogs.openAnswers.push_back(path);
    w->OpenIt();

    EXPECT_EQ(dialogs.openStartFolder, home() + "/Documents");
    EXPECT_FALSE(dialogs.openFilters.isEmpty());
    EXPECT_EQ(w->TextDisplay()->Text(), "Hello\nworld");
    EXPECT_EQ(w->windowTitle(), "Brindlecot - report.final.txt");
    EXPECT_EQ(w->document().FileName, "report.final.txt");
    EXPECT_EQ(w->document().file_Ext, ".txt");
    EXPECT_TRUE(w->TextDisplay()->isReadOnly());
    EXPECT_EQ(w->TBLock->Caption(), "Locked");
    EXPECT_FALSE(Globaly::EditMode || Globaly::UnlockedMode || Globaly::NewPage || Globaly::LoadingFile);
    EXPECT_FALSE(w->document().CheckForSave);
    EXPECT_FALSE(Globaly::Ok);
    EXPECT_TRUE(Globaly::SearchTxt.isEmpty());
    EXPECT_FALSE(w->TBSave->Enabled());
    EXPECT_FALSE(w->TBAdd->Enabled());
    EXPECT_TRUE(w->TBNotes->Enabled());
    EXPECT_EQ(w->TesselListBox()->RowCount(), 0);
    EXPECT_EQ(w->TextDisplay()->palette().color(QPalette::Text), QColor(Qt::black));

    EXPECT_EQ(w->history().HistoryLocation, QStringList{path});
    ASSERT_EQ(w->history().Parent->Count(), 1);
    EXPECT_EQ(w->history().Parent->Child(0)->Text(), "report.final.txt");
    EXPECT_EQ(readFile(historyFile()), record(path));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(OpeningTest, CancelledDialogChangesNothing) {
    w->TextDisplay()->setText("kept");
    w->setWindowTitle("Brindlecot - kept.txt");
    dialogs.openAnswers.push_back("");
    EXPECT_EQ(w->openDocument(QString(), OpenOptions{}), OpenResult::NotOpened);
    EXPECT_EQ(w->TextDisplay()->Text(), "kept");
    EXPECT_EQ(w->windowTitle(), "Brindlecot - kept.txt");
    EXPECT_TRUE(w->history().HistoryLocation.isEmpty());
    EXPECT_FALSE(QFile::exists(historyFile()));
}

TEST_F(OpeningTest, FilesThatCannotBeReadLeaveTheShownDocumentAsItWas) {
    enum Kind { Missing, Folder, Pipe };
    enum Way { Given, Chosen, HistoryEntry };
    struct Case {
        const char* name;
        Kind kind;
    };
    // A pipe would block the window until a writer came, as a plain or a
    // converted name alike; a folder has no text.
    const Case cases[] = {
        {"gone.txt", Missing}, {"folder.txt", Folder}, {"folder.doc", Folder}, {"pipe.txt", Pipe}, {"pipe.doc", Pipe},
    };
    const QString shown = writeFile("Documents/kept.txt", "kept");
    for (const Case& c : cases) {
        for (Way way : {Given, Chosen, HistoryEntry}) {
            const std::string what = std::string(c.name) + " way " + std::to_string(way);
            const QString path = home() + "/Documents/" + c.name;
            QFile::remove(path);
            QDir(path).removeRecursively();
            w->history().HistoryLocation.clear();
            while (w->history().Parent->Count() > 0) w->history().Parent->remove(0);
            // The entry was a document once; its file has been replaced since.
            if (way == HistoryEntry) w->history().AddToHistory(writeFile(QString("Documents/") + c.name, "once"));
            QFile::remove(path);
            if (c.kind == Folder) {
                ASSERT_TRUE(QDir().mkpath(path));
            } else if (c.kind == Pipe) {
                ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            }
            ASSERT_TRUE(w->document().GetTextFile(shown));
            w->TesselListBox()->AddRow("Chapter");
            w->TesselListBox()->setEnabled(true);
            w->ChangeLock("unlocked");
            dialogs.messages.clear();

            bool opened = true;
            if (way == Given) {
                opened = w->document().GetTextFile(path);
            } else if (way == Chosen) {
                dialogs.openAnswers.push_back(path);
                opened = w->openDocument(QString(), OpenOptions{}) != OpenResult::NotOpened;
            } else {
                opened = qobject_cast<OpenRecentMenuItem*>(w->history().Parent->Child(0))->Event_MenuItemSelected();
            }

            EXPECT_FALSE(opened) << what;
            ASSERT_EQ(dialogs.messages.size(), 1) << what;
            if (c.kind == Missing)
                EXPECT_TRUE(dialogs.messages[0].startsWith("I can not find the file")) << what;
            else
                EXPECT_TRUE(dialogs.messages[0].contains("\"" + path + "\"")) << what;
            EXPECT_EQ(w->TextDisplay()->Text(), "kept") << what;
            EXPECT_EQ(w->windowTitle(), "Brindlecot - kept.txt") << what;
            EXPECT_EQ(w->document().FileName, "kept.txt") << what;
            EXPECT_EQ(w->TesselListBox()->RowCount(), 1) << what;
            EXPECT_TRUE(w->TesselListBox()->isEnabled()) << what;
            EXPECT_FALSE(w->TextDisplay()->isReadOnly()) << what;
            // A chosen file that cannot be read joins no history.
            EXPECT_EQ(w->history().HistoryLocation.size(), way == HistoryEntry ? 1 : 0) << what;
            EXPECT_FALSE(Globaly::LoadingFile) << what;
        }
    }
}

TEST_F(OpeningTest, ConversionIsChosenByLeadingBytesOrName) {
    textutilScript("printf CONVERTED");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool converted;
    };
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
        ASSERT_TRUE(w->document().GetTextFile(path)) << c.name;
        EXPECT_EQ(w->TextDisplay()->Text(), c.converted ? QString("CONVERTED") : QString::fromUtf8(c.bytes)) << c.name;
    }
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
    const QString path = writeFile("Documents/story: one.rtf", "{\\rtf1 story}");
    for (const Case& c : cases) {
        if (c.script.isEmpty())
            Document::setTextutilPathForTests(home() + "/bin/no-such-textutil");
        else
            textutilScript(c.script);
        dialogs.messages.clear();
        w->setWindowTitle("before");
        EXPECT_TRUE(w->document().GetTextFile(path)) << c.name;
        EXPECT_EQ(dialogs.messages, QStringList{c.message}) << c.name;
        EXPECT_EQ(w->TextDisplay()->Text(), "") << c.name;
        EXPECT_EQ(w->windowTitle(), "Brindlecot - story: one.rtf") << c.name;
        EXPECT_TRUE(w->TextDisplay()->isReadOnly()) << c.name;
    }
}

TEST_F(OpeningTest, FileNameReachesTextutilUnchangedAndOutputIsUtf8) {
    const QString args = home() + "/args";
    textutilScript("printf '%s\\0' \"$@\" > '" + args.toUtf8() + "'; printf 'caf\\303\\251'");
    const QString path = writeFile("Documents/-it's \"q\" $(touch pwned) a  b.doc", "x");
    ASSERT_TRUE(w->document().GetTextFile(path));
    EXPECT_EQ(w->TextDisplay()->Text(), QString::fromUtf8("café"));
    const QList<QByteArray> got = readFile(args).split('\0');
    EXPECT_EQ(got, (QList<QByteArray>{"-stdout", "-convert", "txt", QFile::encodeName(path), ""}));
    EXPECT_FALSE(QFile::exists(home() + "/Documents/pwned"));
    EXPECT_FALSE(QFile::exists("pwned"));
}

TEST_F(OpeningTest, PlainTextIsUtf8OrElseWindows1252) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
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
    for (const Case& c : cases) {
        ASSERT_TRUE(w->document().GetTextFile(writeFile(QString("Documents/") + c.name, c.bytes))) << c.name;
        EXPECT_TRUE(w->TextDisplay()->Text() == c.text) << c.name;
        EXPECT_FALSE(w->TextDisplay()->Text().contains(QChar(0xFFFD))) << c.name;
    }
}

TEST_F(OpeningTest, TextColourFollowsTheMode) {
    const QString path = writeFile("Documents/a.txt", "a");
    SystemState::forceDarkMode(true);
    ASSERT_TRUE(w->document().GetTextFile(path));
    EXPECT_EQ(w->TextDisplay()->palette().color(QPalette::Text), QColor(Qt::white));
    SystemState::forceDarkMode(false);
    ASSERT_TRUE(w->document().GetTextFile(path));
    EXPECT_EQ(w->TextDisplay()->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(OpeningTest, FileExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.txt", ".txt"}, {"archive.tar.gz", ".gz"}, {"Chapter 2.rtf", ".rtf"}, {"README", "."}, {".profile", "."},
        {"name.", "."},    {"version.1 final", "."},  {"/x/y.d/plain", "."},
    };
    for (const auto& [name, ext] : cases) EXPECT_EQ(Document::Get_File_Ext(name), ext) << name;
}

TEST_F(OpeningTest, AnErrorWithoutHistoryMenuEndsTheProgram) {
    w->history().Parent = nullptr;
    dialogs.openAnswers.push_back(writeFile("Documents/a.txt", "a"));
    EXPECT_THROW(w->openDocument(QString(), OpenOptions{}), QuitRequest);
    EXPECT_EQ(dialogs.messages, QStringList{"Nil object in GetTextFile"});
    EXPECT_TRUE(SystemState::quitRequested());
}

// What the open dialog leaves on the screen must be painted over before a
// large text holds the window busy, and the wait cursor must show by then.
TEST_F(OpeningTest, TheScreenCatchesUpAndTheWaitCursorShowsBeforeTheTextLoads) {
    struct Probe : QWidget {
        int paints = 0;
        void paintEvent(QPaintEvent*) override { ++paints; }
    } probe;
    probe.show();
    TestSupport::settle();
    int paintsAtLoad = -1;
    bool waitingAtLoad = false;
    QObject::connect(w->TextDisplay(), &QPlainTextEdit::textChanged, &probe, [&] {
        if (!w->TextDisplay()->hasText()) return;  // the clearing before the read
        paintsAtLoad = probe.paints;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waitingAtLoad = cursor && cursor->shape() == Qt::WaitCursor;
    });
    const QString path = writeFile("Documents/big.txt", lines(4096));
    dialogs.openAnswers.push_back(path);
    const int paintsBefore = probe.paints;
    probe.update();  // a part of the screen owed a repaint when the dialog answers
    w->OpenIt();
    EXPECT_GT(paintsAtLoad, paintsBefore);
    EXPECT_TRUE(waitingAtLoad);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
