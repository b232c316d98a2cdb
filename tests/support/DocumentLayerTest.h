#pragma once
#include "AppTest.h"
#include "Document.h"
#include "Globaly.h"
#include "ReaderLink.h"

// The base fixture of the binaries that link the document: textutil
// stand-ins, undone after each test.
class DocumentLayerTest : public AppTest {
protected:
    void TearDown() override {
        Document::setTextutilPathForTests(QString());
        AppTest::TearDown();
    }
    // A textutil stand-in: a /bin/sh script in the test's home.
    QString textutilScript(const QByteArray& body) {
        const QString path = scriptFile("bin/textutil", body);
        Document::setTextutilPathForTests(path);
        return path;
    }
    // No change owed: the marks that edits set, on the window registered now.
    void clearChangeMarks() {
        Globaly::EditMode = false;
        ReaderLink::get()->document().CheckForSave = false;
        ReaderLink::get()->setButtonEnabled("TBSave", false);
    }
};
