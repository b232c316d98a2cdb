// Saving and loading a long list of sections, and jumping to a section near
// the end of a large document.
#include <benchmark/benchmark.h>

#include "App.h"
#include "BenchHome.h"
#include "Brindlecot.h"
#include "Dialogs.h"
#include "FileTypes.h"
#include "ListBox.h"
#include "Menu.h"
#include "subTextArea.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {
Brindlecot* window() { return Brindlecot::instance(); }

// Clears the list, then puts back count rows named by their index, with row i at offset i * 3.
void fillSections(int count) {
    Brindlecot* w = window();
    w->TesselListBox()->RemoveAllRows();
    QList<Sections::SectionRow> rows;
    for (int i = 0; i < count; ++i) rows.append({QString("Section %1 of the book").arg(i), i * 3});
    w->sections().PutBackSectionRows(rows);
}

void BM_SaveSections(benchmark::State& state) {
    Brindlecot* w = window();
    w->document().FileName = "bench.txt";
    fillSections(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(w->sections().SaveSections());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveSections)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadSections(benchmark::State& state) {
    Brindlecot* w = window();
    w->document().FileName = "bench.txt";
    fillSections(static_cast<int>(state.range(0)));
    // The sections are saved once, outside the timing. Each iteration then clears the rows
    // untimed, so the list does not grow, and times the load alone.
    w->sections().SaveSections();
    for (auto _ : state) {
        state.PauseTiming();
        w->TesselListBox()->RemoveAllRows();
        state.ResumeTiming();
        w->sections().LoadSections();
    }
    // After the last load the list must hold exactly the rows saved, 100000 here. Lost or doubled
    // rows fail the run.
    if (w->TesselListBox()->RowCount() != state.range(0)) state.SkipWithError("rows lost");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadSections)->Arg(100000)->Unit(benchmark::kMillisecond);

// Document size in MB; two sections near the end, selected in turn.
void BM_JumpNearEnd(benchmark::State& state) {
    Brindlecot* w = window();
    const qint64 bytes = state.range(0) * 1024 * 1024;
    const QString line =
        QString("A line of the document, long enough to wrap now and then in a narrow view. ").repeated(2);
    // Each line is 150 characters plus its newline: 5 MiB, or 5,242,880 bytes, divided by 151
    // gives 34,721 lines.
    const int lines = static_cast<int>(bytes / (line.size() + 1));
    QString text;
    text.reserve(bytes + line.size());
    for (int i = 0; i < lines; ++i) {
        text += line;
        text += '\n';
    }
    w->TextDisplay()->setText(text);
    QCoreApplication::processEvents();
    w->TesselListBox()->RemoveAllRows();
    // Both targets lie in the last 20 lines, so every jump goes to the far end of the document.
    w->sections().PutBackSectionRows({{"near the end", lines - 20}, {"nearer the end", lines - 5}});
    int row = 0;
    for (auto _ : state) {
        w->TesselListBox()->setSelectedRowIndex(row);
        // The repaint of the view belongs to the jump.
        QCoreApplication::processEvents();
        // Alternating between rows 0 and 1 makes every iteration change the selection.
        row = 1 - row;
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_JumpNearEnd)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    // A platform already set in the environment is kept; otherwise the run is offscreen.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM") : "offscreen");
    // The home is set up before the application exists, and the terms are agreed to afterwards,
    // since agreeToTerms needs the application.
    BenchHome home;
    QApplication app(argc, argv);
    home.agreeToTerms();
    FileTypes::_Initialize();
    App::instance().setMenuBar(Menu::instance());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window is deleted while the application still exists.
    delete Brindlecot::existing();
    return 0;
}
