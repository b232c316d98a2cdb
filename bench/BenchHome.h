#pragma once
#include "Dialogs.h"
#include "FirstRun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

// Dialogs that never wait for an answer: a message is counted (and printed,
// unless `print` is off), a question declined. The program's own windows and
// menus show for real: they are measured.
class BenchDialogs : public Dialogs {
public:
    explicit BenchDialogs(bool print = true) : print_(print) {}
    int messages = 0;
    void message(const QString& text) override {
        ++messages;
        if (print_) std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    bool alert(const QString&, const QString&, const QString&) override { return false; }
    QString openFile(const QStringList&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&, const QString&) override {
        return {};
    }
    int runModal(QDialog* window) override { return QtDialogs().runModal(window); }
    QAction* popUp(QMenu* menu, const QPoint& at) override { return QtDialogs().popUp(menu, at); }

private:
    bool print_;
};

// Benchmarks that run the real window do so in a home of their own, so they
// neither read nor write the user's files, with the terms already agreed to
// (otherwise the first start would wait behind the terms window), and with
// dialogs that never wait for an answer: a message is printed, a question
// declined.
class BenchHome {
public:
    BenchHome() {
        qputenv("HOME", dir_.path().toUtf8());
        qputenv("XDG_DATA_HOME", (dir_.path() + "/.local/share").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir_.path() + "/.config").toUtf8());
    }
    ~BenchHome() { Dialogs::install(nullptr); }
    // Once the application exists.
    void agreeToTerms() {
        Dialogs::install(&dialogs_);
        FirstRun::writeMarker();
    }

private:
    QTemporaryDir dir_;
    BenchDialogs dialogs_;
};

// The main of a benchmark program that runs the program's windows: a home of
// its own, an offscreen application, the terms agreed to.
inline int runWindowBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchHome home;
    QApplication app(argc, argv);
    home.agreeToTerms();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
