/*
 * Gives the preferences tests a main window behind the ReaderLink interface. The constructor
 * registers the object through ReaderLink::set and the destructor clears that registration, so
 * preferences code reaches this window only while it lives. Requests to mark a Font or size menu
 * entry only store the index in a public field, and an event filter counts font changes on the
 * text view, so tests can check what was asked without real menus.
 */
#pragma once
#include "ListBox.h"
#include "PrefsFile.h"
#include "PrefsRecordFixture.h"
#include "ReaderLink.h"

#include <QEvent>
#include <QMainWindow>
#include <QPlainTextEdit>

// A main window with a text view and a section list that records what the
// preferences ask of the Font menu and the toolbar's size menu.
class FakeReader : public QObject, public ReaderLink {
public:
    FakeReader() {
        window.resize(1000, 700);
        text = new QPlainTextEdit(&window);
        list = new DesktopListBox("Sections", &window);
        // Starting fonts are Arial at 14 px for the text and Courier at 12 px for the list, the
        // values that tests compare against.
        QFont t("Arial");
        t.setPixelSize(14);
        text->setFont(t);
        QFont l("Courier");
        l.setPixelSize(12);
        list->setFont(l);
        text->installEventFilter(this);
        ReaderLink::set(this);
    }
    ~FakeReader() override { ReaderLink::set(nullptr); }

    QMainWindow* readerWindow() override { return &window; }
    QPlainTextEdit* textView() override { return text; }
    DesktopListBox* sectionList() override { return list; }
    QString documentName() const override { return {}; }
    bool runSaveProtocol(const SavePolicy&) override { return true; }
    void resizeByProgram(int width, int height) override { window.resize(width, height); }
    int checkedFontEntry() const override { return fontEntry; }
    void checkFontEntry(int index) override { fontEntry = index; }
    void checkFontSizeEntry(int row) override { sizeEntry = row; }
    int arialFontEntry() const override { return arialEntry; }

    QString textFamily() const { return text->font().family(); }
    int textSize() const { return text->font().pixelSize(); }
    QString listFamily() const { return list->font().family(); }
    int listSize() const { return list->font().pixelSize(); }

    QMainWindow window;
    QPlainTextEdit* text = nullptr;
    DesktopListBox* list = nullptr;
    int fontEntry = 0;
    int sizeEntry = 2;
    int arialEntry = -1;
    int textFontChanges = 0;  // how often the text view was laid out anew for a font

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returns false so the event still reaches the text view; the filter only counts.
        if (watched == text && event->type() == QEvent::FontChange) ++textFontChanges;
        return false;
    }
};
