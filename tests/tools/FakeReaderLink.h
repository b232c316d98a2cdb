#pragma once
#include "ReaderLink.h"

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <deque>
#include <vector>

// A stand-in for the main window: an empty window with a text view, which
// records what the tools ask of it.
class FakeReaderLink : public ReaderLink {
public:
    FakeReaderLink() : window(new QMainWindow), text(new QPlainTextEdit(window)) {
        window->setCentralWidget(text);
        window->resize(800, 600);
        window->show();
        set(this);
    }
    ~FakeReaderLink() {
        if (get() == this) set(nullptr);
        delete window.data();  // unless the test's teardown took it already
    }

    QMainWindow* readerWindow() override { return window; }
    QPlainTextEdit* textView() override { return text; }
    DesktopListBox* sectionList() override { return nullptr; }
    QString documentName() const override { return {}; }
    // The save-changes protocol goes on unless a false is queued.
    bool runSaveProtocol(const SavePolicy& policy) override {
        policies.push_back(policy);
        if (saveAnswers.empty()) return true;
        const bool answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    void resizeByProgram(int width, int height) override { window->resize(width, height); }
    void lockText() override { ++locks; }
    bool openDocumentWithoutSections(const QString& path) override {
        opened << path;
        return true;
    }

    QPointer<QMainWindow> window;
    QPlainTextEdit* text;
    std::deque<bool> saveAnswers;
    std::vector<SavePolicy> policies;
    QStringList opened;
    int locks = 0;
};
