#pragma once
#include "AppTest.h"
#include "Brindlecot.h"
#include "Globaly.h"
#include "ListBox.h"
#include "MenuModel.h"
#include "Toolbar1.h"
#include "subTextArea.h"

#include <QDir>
#include <QFile>

// The real main window, with its History menu in place as the window's
// opening leaves it. Only the tests that link the reader use it.
class ReaderTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        w = Brindlecot::instance();
        w->history().Parent = w->HistoryMenu();
    }
    void TearDown() override {
        Document::setTextutilPathForTests(QString());
        // The window goes first: it owns menus that are top-level widgets,
        // which the base fixture would otherwise reach after they are gone.
        delete Brindlecot::existing();
        TestSupport::settle();
        AppTest::TearDown();
    }

    // A textutil stand-in: a /bin/sh script in the test's home.
    QString textutilScript(const QByteArray& body) {
        const QString path = writeFile("bin/textutil", "#!/bin/sh\n" + body + "\n");
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Document::setTextutilPathForTests(path);
        return path;
    }

    // No change owed: the marks that edits set.
    void clearChangeMarks() {
        Globaly::EditMode = false;
        w->document().CheckForSave = false;
        w->TBSave->setEnabled(false);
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
