// Opening the notes window on a notes file of the largest size it reads
// (8 MiB), from the file on disk to its first screen and then its last one
// painted (where one goes on writing), for notes written as short lines and
// as paragraphs. The argument is the file's size in MiB:
//   notes_bench --benchmark_filter=Lines/8
#include <benchmark/benchmark.h>

#include "BenchHome.h"
#include "Folders.h"
#include "NotesWin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

namespace {
// Notes of `megabytes` MiB made of `unit` over and over, for a new page
// (the notes file ".note").
void writeNotes(const QByteArray& unit, qint64 megabytes) {
    const QString folder = Folders::documents() + "/Brindlecot/Notes";
    QDir().mkpath(folder);
    const qint64 size = megabytes * 1024 * 1024;
    QByteArray data = unit.repeated(size / unit.size());
    data += QByteArray(size - data.size() - 1, 'x') + "\n";
    QFile f(folder + "/.note");
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) qFatal("cannot write the notes");
}

void openNotes(benchmark::State& state, const QByteArray& unit) {
    writeNotes(unit, state.range(0));
    for (auto _ : state) {
        NotesWin::showNotes();
        NotesWin* w = NotesWin::existing();
        w->NotesArea()->repaint();
        QCoreApplication::processEvents();
        // Ready to go on writing at the end, as one does with notes.
        w->NotesArea()->moveCursor(QTextCursor::End);
        w->NotesArea()->ensureCursorVisible();
        w->NotesArea()->repaint();
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (w->NotesArea()->document()->characterCount() < state.range(0) * 900000)
            qFatal("the notes were not read: %lld", (long long)w->NotesArea()->document()->characterCount());
        delete w;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_OpenNotes_Lines(benchmark::State& state) {
    openNotes(state, "The quick brown fox jumps over the lazy dog; caf\xc3\xa9 \xe2\x80\x94 a line\n");
}

void BM_OpenNotes_Paragraphs(benchmark::State& state) {
    openNotes(state, QByteArray("A thought about the chapter, as one writes it down while reading, with a word "
                                "or two more about what comes next and why it matters. ")
                             .repeated(3) +
                         "\n");
}

BENCHMARK(BM_OpenNotes_Lines)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenNotes_Paragraphs)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char** argv) { return runWindowBenchmarks(argc, argv); }
