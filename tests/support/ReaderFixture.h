#pragma once
#include "Brindlecot.h"
#include "DocumentLayerTest.h"
#include "Globaly.h"
#include "ListBox.h"
#include "MenuModel.h"
#include "SayStandIn.h"
#include "Toolbar1.h"
#include "subTextArea.h"

#include <QDir>
#include <QFile>

// The real main window, with its History menu in place as the window's
// opening leaves it. Only the tests that link the reader use it.
class ReaderTest : public WithSayStandIn<DocumentLayerTest> {
protected:
    void SetUp() override {
        WithSayStandIn::SetUp();
        w = Brindlecot::instance();
        w->history().Parent = w->HistoryMenu();
    }
    void TearDown() override {
        // The window goes first: it owns menus that are top-level widgets,
        // which the base fixture would otherwise reach after they are gone.
        delete Brindlecot::existing();
        TestSupport::settle();
        WithSayStandIn::TearDown();
    }

    // The History menu's entries as shown.
    QStringList menuTexts() const {
        QStringList texts;
        for (int i = 0; i < w->history().Parent->Count(); ++i) texts << w->history().Parent->Child(i)->Text();
        return texts;
    }

    QString historyFile() const { return home() + "/.local/share/Brindlecot/History"; }

    Brindlecot* w = nullptr;
};
