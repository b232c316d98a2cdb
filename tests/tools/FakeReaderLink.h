#pragma once
#include "ReaderLink.h"

#include <QPlainTextEdit>
#include <QPointer>

// The main window as the tools see it: a text view and a document name.
class FakeReaderLink : public ReaderLink {
public:
    FakeReaderLink() : view(new QPlainTextEdit) { ReaderLink::set(this); }
    ~FakeReaderLink() {
        if (ReaderLink::get() == this) ReaderLink::set(nullptr);
        delete view.data();
    }
    QMainWindow* readerWindow() override { return nullptr; }
    QPlainTextEdit* textView() override { return view; }
    DesktopListBox* sectionList() override { return nullptr; }
    QString documentName() const override { return name; }
    bool runSaveProtocol(const SavePolicy&) override { return true; }
    void resizeByProgram(int, int) override {}

    QPointer<QPlainTextEdit> view;  // top-level: the fixture may delete it first
    QString name;
};
