// How the reader answers while a large plain text is open: the commands a
// reader uses, on a 1 MB and on a 50 MB text of prose, each driven through
// the real window the way a user drives it (keys, mouse events, menus).
// Every figure is one command, with the events it leaves behind handled.
// Medians over repetitions are the figures to compare:
//   large_document_bench --benchmark_repetitions=7 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "App.h"
#include "BenchHome.h"
#include "Brindlecot.h"
#include "FileTypes.h"
#include "Globaly.h"
#include "ListBox.h"
#include "Menu.h"
#include "MenuModel.h"
#include "Toolbar1.h"
#include "subTextArea.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

namespace {
// A word that only the last lines hold, and one that no line holds.
const char* const kNearTheEnd = "quillwort";
const char* const kNowhere = "zyxwvutsrq";

// About 84 bytes a line, as in a novel: 50 MB make some 630,000 lines.
QString sampleFile(int megabytes) {
    const QString path = QDir::tempPath() + QString("/brindlecot-bench-prose-%1mb.txt").arg(megabytes);
    const qint64 size = qint64(megabytes) * 1024 * 1024;
    if (QFileInfo(path).size() == size) return path;
    const QByteArray sentences[] = {
        "It was late in the autumn when the travellers came down from the hills.",
        "Nobody in the village knew their names, and nobody thought to ask them.",
        "The innkeeper set out bread and cheese, and a jug of the cider he kept for strangers.",
        "Outside, the rain went on, steady and patient, as if it had all the time in the world.",
        "She said nothing for a long while; then she laughed, and the room seemed warmer.",
        "\xe2\x80\x9cWe shall see,\xe2\x80\x9d he answered, \xe2\x80\x9cwhat the morning brings.\xe2\x80\x9d",
        "A caf\xc3\xa9 stood at the corner, its shutters closed since the summer before.",
    };
    const qint64 markFrom = size - 20 * 1024;
    QByteArray data;
    data.reserve(size);
    for (int n = 0; data.size() < size; ++n) {
        data += sentences[n % 7];
        if (data.size() > markFrom) data += QByteArray(" The ") + kNearTheEnd + " grew by the water.";
        data += '\n';
    }
    data.truncate(size - 1);
    data += '\n';
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Messages are counted, not shown: a miss of Find Again would print one a run.
BenchDialogs countingDialogs(false);

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// The reader with the text of the given size open, shown, active, and the
// focus in its text view. The document is opened once per size.
Brindlecot* readerWith(int megabytes) {
    static int open = 0;
    Brindlecot* w = Brindlecot::instance();
    if (open != megabytes) {
        w->show();
        if (!w->document().GetTextFile(sampleFile(megabytes))) qFatal("cannot open the sample");
        open = megabytes;
    }
    QApplication::setActiveWindow(w);
    w->TextDisplay()->setFocus();
    Globaly::SearchTxt.clear();
    settle();
    return w;
}

void finish(benchmark::State& state, Brindlecot* w) {
    state.counters["lines"] = w->TextDisplay()->document()->blockCount();
}

// A word in the middle of the text, selected.
void selectInTheMiddle(subTextArea* t) {
    const QTextBlock block = t->document()->findBlockByNumber(t->document()->blockCount() / 2);
    QTextCursor c(block);
    c.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    t->setTextCursor(c);
    t->centerCursor();
}

void BM_OpenMenu(benchmark::State& state) {
    Brindlecot* w = readerWith(int(state.range(0)));
    QMenu* edit = Menu::instance()->topLevel("UntitledMenu2")->menu();
    for (auto _ : state) {
        // Opening the menu runs the enabling pass.
        edit->popup(w->mapToGlobal(QPoint(300, 40)));
        QCoreApplication::processEvents();
        edit->hide();
        QCoreApplication::processEvents();
    }
    finish(state, w);
}

void BM_RightClick(benchmark::State& state) {
    Brindlecot* w = readerWith(int(state.range(0)));
    subTextArea* t = w->TextDisplay();
    selectInTheMiddle(t);
    settle();
    const QPoint at = t->cursorRect().center();
    int entries = 0;
    for (auto _ : state) {
        // The menu waits for a choice: it is closed as soon as it shows.
        QTimer::singleShot(0, [&entries] {
            if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                entries = int(popup->actions().size());
                popup->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, t->viewport()->mapToGlobal(at));
        QApplication::sendEvent(t->viewport(), &event);
        QCoreApplication::processEvents();
    }
    if (entries == 0) state.SkipWithError("no context menu showed");
    finish(state, w);
}

void BM_DragSelection(benchmark::State& state) {
    Brindlecot* w = readerWith(int(state.range(0)));
    subTextArea* t = w->TextDisplay();
    selectInTheMiddle(t);
    settle();
    QWidget* port = t->viewport();
    const QPoint from(20, 20);
    constexpr int kMoves = 20;
    for (auto _ : state) {
        // A press inside a selection would start a drag of it instead.
        state.PauseTiming();
        QTextCursor caret = t->textCursor();
        caret.clearSelection();
        t->setTextCursor(caret);
        state.ResumeTiming();
        auto send = [port](QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, port->mapToGlobal(at), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(port, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= kMoves; ++i)
            send(QEvent::MouseMove, from + QPoint(i * 5, i * 12), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, from + QPoint(kMoves * 5, kMoves * 12), Qt::LeftButton, Qt::NoButton);
        QCoreApplication::processEvents();
    }
    if (!t->textCursor().hasSelection()) state.SkipWithError("the drag selected nothing");
    state.counters["moves"] = kMoves;
    finish(state, w);
}

void findAgain(benchmark::State& state, const char* word, bool expectFound) {
    Brindlecot* w = readerWith(int(state.range(0)));
    subTextArea* t = w->TextDisplay();
    Dialogs::install(&countingDialogs);
    const int messagesBefore = countingDialogs.messages;
    int found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Globaly::SearchTxt = word;
        Globaly::FoundPosition = 0;
        Globaly::CheckFound = false;
        QTextCursor top(t->document());
        t->setTextCursor(top);
        state.ResumeTiming();
        QTest::keyClick(t, Qt::Key_G, Qt::ControlModifier);
        QCoreApplication::processEvents();
        if (t->textCursor().selectedText().compare(word, Qt::CaseInsensitive) == 0) ++found;
    }
    const int misses = countingDialogs.messages - messagesBefore;
    if (expectFound ? found != int(state.iterations()) : misses != int(state.iterations()))
        state.SkipWithError("Find Again did not answer as expected");
    finish(state, w);
}

void BM_FindAgainNearTheEnd(benchmark::State& state) { findAgain(state, kNearTheEnd, true); }
void BM_FindAgainNowhere(benchmark::State& state) { findAgain(state, kNowhere, false); }

// Ctrl+S with a section added and the text itself unchanged.
void BM_SaveSectionsOnly(benchmark::State& state) {
    Brindlecot* w = readerWith(int(state.range(0)));
    subTextArea* t = w->TextDisplay();
    for (auto _ : state) {
        state.PauseTiming();
        w->TesselListBox()->RemoveAllRows();
        w->TesselListBox()->AddRow("Chapter");
        w->TesselListBox()->setCellTagAt(0, 10);
        Globaly::bookmarkchange = true;
        Globaly::EditMode = false;
        w->document().CheckForSave = true;
        w->TBSave->setEnabled(true);
        state.ResumeTiming();
        QTest::keyClick(t, Qt::Key_S, Qt::ControlModifier);
        QCoreApplication::processEvents();
        if (Globaly::bookmarkchange) state.SkipWithError("the sections were not saved");
    }
    finish(state, w);
}

// Ctrl+O with changes owed a save: the time until the prompt shows, which is
// then answered Cancel.
void BM_SavePrompt(benchmark::State& state) {
    Brindlecot* w = readerWith(int(state.range(0)));
    subTextArea* t = w->TextDisplay();
    for (auto _ : state) {
        w->document().CheckForSave = true;
        QElapsedTimer clock;
        double shownAfter = -1;
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shownAfter = double(clock.nsecsElapsed()) / 1e9;
                if (auto* cancel = modal->findChild<QAbstractButton*>("CancelBtn")) cancel->click();
            }
        });
        clock.start();
        QTest::keyClick(t, Qt::Key_O, Qt::ControlModifier);
        if (shownAfter < 0) {
            state.SkipWithError("no prompt showed");
            break;
        }
        state.SetIterationTime(shownAfter);
        QCoreApplication::processEvents();
    }
    w->document().CheckForSave = false;
    finish(state, w);
}

// A size chosen from the toolbar's Font Size menu, 20 and 14 in turn.
void BM_TextSize(benchmark::State& state) {
    Brindlecot* w = readerWith(int(state.range(0)));
    MenuItem* sizes = w->TBFontSize->Menu();
    int row = 8;
    for (auto _ : state) {
        sizes->Child(row)->action()->trigger();
        QCoreApplication::processEvents();
        row = row == 8 ? 2 : 8;
    }
    if (w->TextDisplay()->font().pixelSize() != 12 + (row == 8 ? 2 : 8)) state.SkipWithError("the size did not change");
    finish(state, w);
}

// Ctrl+V of a few words into the unlocked text.
void BM_Paste(benchmark::State& state) {
    Brindlecot* w = readerWith(int(state.range(0)));
    subTextArea* t = w->TextDisplay();
    w->ChangeLock("unlocked");
    Globaly::UnlockedMode = true;
    QGuiApplication::clipboard()->setText("a few pasted words ");
    selectInTheMiddle(t);
    settle();
    QCursor::setPos(t->viewport()->mapToGlobal(t->cursorRect().center()));
    const int before = t->document()->characterCount();
    for (auto _ : state) {
        QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    if (t->document()->characterCount() == before) state.SkipWithError("nothing was pasted");
    // The next size opens afresh; nothing is owed a save.
    w->ChangeLock("locked");
    Globaly::UnlockedMode = false;
    Globaly::EditMode = false;
    w->document().CheckForSave = false;
    finish(state, w);
}
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform warns at every popup that it grabs no keyboard.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (!text.startsWith("This plugin does not support")) std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    BenchHome home;
    QApplication app(argc, argv);
    home.agreeToTerms();
    FileTypes::_Initialize();
    App::instance().setMenuBar(Menu::instance());
    // All commands on the small text first, then on the large one: each
    // text is opened once.
    for (int megabytes : {1, 50}) {
        auto add = [megabytes](const char* name, void (*run)(benchmark::State&)) {
            return benchmark::RegisterBenchmark(name, run)->Arg(megabytes)->Unit(benchmark::kMillisecond);
        };
        add("OpenMenu", BM_OpenMenu)->Iterations(megabytes > 1 ? 5 : 50);
        add("RightClick", BM_RightClick)->Iterations(megabytes > 1 ? 5 : 50);
        add("DragSelection", BM_DragSelection)->Iterations(megabytes > 1 ? 3 : 20);
        add("FindAgainNearTheEnd", BM_FindAgainNearTheEnd)->Iterations(megabytes > 1 ? 3 : 20);
        add("FindAgainNowhere", BM_FindAgainNowhere)->Iterations(megabytes > 1 ? 3 : 20);
        add("SaveSectionsOnly", BM_SaveSectionsOnly)->Iterations(megabytes > 1 ? 3 : 20);
        add("SavePrompt", BM_SavePrompt)->UseManualTime()->Iterations(megabytes > 1 ? 3 : 20);
        add("TextSize", BM_TextSize)->Iterations(megabytes > 1 ? 4 : 20);
        add("Paste", BM_Paste)->Iterations(megabytes > 1 ? 3 : 20);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete Brindlecot::existing();
    return 0;
}
