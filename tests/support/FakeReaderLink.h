#pragma once
#include <gtest/gtest.h>

#include "Document.h"
#include "Errors.h"
#include "ListBox.h"
#include "ReaderLink.h"
#include "Toolbar.h"
#include "subTextArea.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QProgressBar>
#include <QStringList>
#include <deque>
#include <string>
#include <utility>
#include <vector>

// The main window as the layers below it see it: a window with the text view
// (editable: the lock display is the window's own), the section list, the
// progress bar, the toolbar buttons and the document. It records what it is
// asked; where the window would report an outcome (the save-changes
// protocol, an opening, a save of the sections) it answers what the test
// queued, and a question with no answer queued is recorded as unexpected and
// answered "not done". Only binaries that link the document library use it.
class FakeReaderLink : public QObject, public ReaderLink {
public:
    FakeReaderLink() : window(new QMainWindow), document_(*this) {
        auto* content = new QWidget;
        window->setCentralWidget(content);
        auto* row = new QHBoxLayout(content);
        list = new DesktopListBox("Sections", content);
        view = new subTextArea(content);
        row->addWidget(list, 1);
        row->addWidget(view, 3);
        bar = new QProgressBar(content);
        bar->setVisible(false);
        // The fonts the main window starts with.
        QFont t("Arial");
        t.setPixelSize(14);
        view->setFont(t);
        QFont l("Courier");
        l.setPixelSize(12);
        list->setFont(l);
        viewObject_ = view;
        view->installEventFilter(this);
        for (const char* name : {"TBSave", "TBOpen", "TBAdd", "TBDelete", "TBFontSize", "TBWeb", "TBLock", "TBNew",
                                 "TBNotes"}) {
            auto* button = new DesktopToolbarButton(this);
            button->setName(name);
            buttons.insert(name, button);
        }
        window->resize(1000, 700);
        window->show();
        ReaderLink::set(this);
    }
    ~FakeReaderLink() override {
        if (ReaderLink::get() == this) ReaderLink::set(nullptr);
        delete window.data();  // top-level: the fixture may delete it first
        EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join("; ").toStdString();
        // An answer queued for a question never asked is a fault too.
        EXPECT_TRUE(saveProtocolAnswers.empty() && openAnswers.empty() && saveSectionsAnswers.empty())
            << "answers left: " << saveProtocolAnswers.size() << " save-changes, " << openAnswers.size()
            << " opening, " << saveSectionsAnswers.size() << " sections";
    }

    QMainWindow* readerWindow() override { return window; }
    QPlainTextEdit* textView() override { return view; }
    DesktopListBox* sectionList() override { return list; }
    QString documentName() const override { return document_.pageName(); }
    Document& document() override { return document_; }
    bool runSaveProtocol(const SavePolicy& policy) override {
        policies.push_back(policy);
        return answer(saveProtocolAnswers, false, "save-changes protocol");
    }
    OpenResult openDocument(const QString& path, const OpenOptions& options) override {
        opened << path;
        openOptions.push_back(options);
        if (!openError.empty()) throw IOError(std::exchange(openError, std::string()));
        return answer(openAnswers, OpenResult::NotOpened, "opening " + path);
    }
    bool saveSections() override {
        ++sectionSaves;
        return answer(saveSectionsAnswers, false, "saving the sections");
    }
    void resizeByProgram(int width, int height) override {
        resizes.push_back(QSize(width, height));
        window->resize(width, height);
    }
    void ChangeLock(const QString& word) override { lockWords << word; }
    DesktopToolbarButton* toolbarButton(const QString& name) override { return buttons.value(name); }
    QProgressBar* progressBar() override { return bar; }
    int checkedFontEntry() const override { return fontEntry; }
    void checkFontEntry(int index) override { fontEntry = index; }
    void checkFontSizeEntry(int row) override { sizeEntry = row; }
    int arialFontEntry() const override { return arialEntry; }

    DesktopToolbarButton* button(const QString& name) const { return buttons.value(name); }
    QString textFamily() const { return view->font().family(); }
    int textSize() const { return view->font().pixelSize(); }
    QString listFamily() const { return list->font().family(); }
    int listSize() const { return list->font().pixelSize(); }

    QPointer<QMainWindow> window;
    QPointer<subTextArea> view;
    QPointer<DesktopListBox> list;
    QPointer<QProgressBar> bar;
    QMap<QString, DesktopToolbarButton*> buttons;

    // The answers, in the order asked.
    std::deque<bool> saveProtocolAnswers;  // true: the caller's action goes on
    std::deque<OpenResult> openAnswers;
    // An error the next opening raises instead of answering.
    std::string openError;
    std::deque<bool> saveSectionsAnswers;
    // What was asked.
    std::vector<SavePolicy> policies;
    QStringList opened;
    std::vector<OpenOptions> openOptions;
    int sectionSaves = 0;
    QStringList lockWords;
    std::vector<QSize> resizes;
    QStringList unexpected;
    // The Font menu's marks.
    int fontEntry = 0;
    int sizeEntry = 2;
    int arialEntry = -1;
    int textFontChanges = 0;  // how often the text view was laid out anew for a font

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Compared by address only: the view may be half destroyed by now.
        if (event->type() == QEvent::FontChange && watched == viewObject_) ++textFontChanges;
        return false;
    }

private:
    template <typename T>
    T answer(std::deque<T>& queue, T notDone, const QString& what) {
        if (queue.empty()) {
            unexpected << what;
            return notDone;
        }
        const T given = queue.front();
        queue.pop_front();
        return given;
    }

    Document document_;
    const QObject* viewObject_ = nullptr;
};
