#pragma once
#include "ReaderLink.h"

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <deque>
#include <vector>

// The main window as the tools see it: a window with a text view and a
// document name, which records what the tools ask of it.
class FakeReaderLink : public ReaderLink {
public:
    FakeReaderLink() : window(new QMainWindow), view(new QPlainTextEdit(window)) {
        window->setCentralWidget(view);
        window->resize(800, 600);
        window->show();
        ReaderLink::set(this);
    }
    ~FakeReaderLink() {
        if (ReaderLink::get() == this) ReaderLink::set(nullptr);
        delete window.data();  // top-level: the fixture may delete it first
    }
    QMainWindow* readerWindow() override { return window; }
    QPlainTextEdit* textView() override { return view; }
    DesktopListBox* sectionList() override { return nullptr; }
    QString documentName() const override { return name; }
    // The save-changes protocol goes on unless a false is queued.
    bool runSaveProtocol(const SavePolicy& policy) override {
        policies.push_back(policy);
        if (saveAnswers.empty()) return true;
        const bool answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    void resizeByProgram(int, int) override {}
    void ChangeLock(const QString&) override { ++locks; }
    OpenResult openDocument(const QString& path, const OpenOptions& options) override {
        opened << path;
        openOptions.push_back(options);
        return OpenResult::Opened;
    }

    QPointer<QMainWindow> window;
    QPointer<QPlainTextEdit> view;
    QString name;
    std::deque<bool> saveAnswers;
    std::vector<SavePolicy> policies;
    QStringList opened;
    std::vector<OpenOptions> openOptions;
    int locks = 0;
};
