// Opening a 50 MB plain text through the reader, beside a bare text view
// given the same text. Run each benchmark in its own process, so that the
// peak memory (VmHWM) belongs to it alone:
//   opening_bench --benchmark_filter=GetTextFile
//   opening_bench --benchmark_filter=BM_BareSetPlainText
//   opening_bench --benchmark_filter=BareReadAndSetPlainText
//   opening_bench --benchmark_filter=SpellCheckOneScreen
#include <benchmark/benchmark.h>

#include "App.h"
#include "BenchHome.h"
#include "Brindlecot.h"
#include "FileTypes.h"
#include "Menu.h"
#include "SpellUnderliner.h"
#include "subTextArea.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringDecoder>

namespace {
QString sampleFile() {
    const QString path = QDir::tempPath() + "/brindlecot-bench-50mb.txt";
    constexpr qint64 kSize = 50 * 1024 * 1024;
    if (QFileInfo(path).size() == kSize) return path;
    QByteArray line = "The quick brown fox jumps over the lazy dog; caf\xc3\xa9 \xe2\x80\x94 line ";
    QByteArray data;
    data.reserve(kSize);
    for (int n = 0; data.size() < kSize; ++n) data += line + QByteArray::number(n) + "\n";
    data.truncate(kSize - 1);
    data += "\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) qFatal("cannot write %s", qPrintable(path));
    return path;
}

double peakMegabytes() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// The reader's font and text area, on screen.
void showLikeTheReader(QPlainTextEdit& edit) {
    QFont font("Arial");
    font.setPixelSize(14);
    edit.setFont(font);
    edit.resize(701, 572);
    edit.show();
}

void BM_GetTextFile(benchmark::State& state) {
    const QString path = sampleFile();
    FileTypes::_Initialize();
    App::instance().setMenuBar(Menu::instance());
    Brindlecot* w = Brindlecot::instance();
    for (auto _ : state) {
        if (!w->document().GetTextFile(path)) state.SkipWithError("open failed");
        QCoreApplication::processEvents();
    }
    state.counters["chars"] = w->TextDisplay()->document()->characterCount();
    state.counters["peak_MB"] = peakMegabytes();
    delete w;
}

void BM_BareSetPlainText(benchmark::State& state) {
    const QString path = sampleFile();
    QPlainTextEdit edit;
    showLikeTheReader(edit);
    // The text as any reader must have it: read and decoded once, outside the timing.
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(f.readAll());
    f.close();
    for (auto _ : state) {
        edit.setPlainText(QString());
        edit.setPlainText(text);
        QCoreApplication::processEvents();
    }
    state.counters["chars"] = edit.document()->characterCount();
    state.counters["peak_MB"] = peakMegabytes();
}

// The same view fed the way a reader must: the file read and decoded each
// time, its bytes and string dropped once the view holds the text.
void BM_BareReadAndSetPlainText(benchmark::State& state) {
    const QString path = sampleFile();
    QPlainTextEdit edit;
    showLikeTheReader(edit);
    for (auto _ : state) {
        edit.setPlainText(QString());
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        edit.setPlainText(QString::fromUtf8(f.readAll()));
        QCoreApplication::processEvents();
    }
    state.counters["chars"] = edit.document()->characterCount();
    state.counters["peak_MB"] = peakMegabytes();
}

// Checking the spelling of one screen of the 50 MB text, unlocked and
// scrolled half-way; the first check also loads the dictionary.
void BM_SpellCheckOneScreen(benchmark::State& state) {
    const QString path = sampleFile();
    QPlainTextEdit edit;
    auto* underliner = new SpellUnderliner(&edit);
    showLikeTheReader(edit);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    edit.setPlainText(QString::fromUtf8(f.readAll()));
    edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum() / 2);
    QElapsedTimer first;
    first.start();
    underliner->checkNow();
    state.counters["first_check_ms"] = double(first.nsecsElapsed()) / 1e6;
    for (auto _ : state) underliner->checkNow();
    state.counters["underlined"] = double(underliner->underlined().size());
}

BENCHMARK(BM_GetTextFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareSetPlainText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareReadAndSetPlainText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SpellCheckOneScreen)->Unit(benchmark::kMillisecond)->Iterations(20);
}  // namespace

int main(int argc, char** argv) { return runWindowBenchmarks(argc, argv); }
