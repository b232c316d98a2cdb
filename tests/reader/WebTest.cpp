/*
 * Drives the reader's web fetch through its URL sheet against a loopback HTTP server, then checks
 * what each fetch leaves in the window, the stored copy, the history and the sections files.
 * fetch() opens the sheet with the File, Web action, types the address, presses Ok and waits until
 * the loading sheet is gone. prepareDocument() is run from inside fetch(), after the sheet is up,
 * so the unsaved document it builds is the one the arrival prompt sees. The dialogs helper
 * supplies each modal's answer and records the messages shown.
 */
#include "LoadingWin.h"
#include "LoopbackHttpServer.h"
#include "Pictures.h"
#include "ReaderFixture.h"
#include "URLConnection.h"
#include "web.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
class WebTest : public ReaderTest {
protected:
    // Shows the URL sheet without a prompt, types the address and presses Ok
    // after `beforeOk` has run; waits until the progress sheet is gone.
    void fetch(const QString& url, const std::function<void()>& beforeOk = {}) {
        w->_FileWeb_Action();
        ASSERT_NE(web::existing(), nullptr);
        web::existing()->URLtext()->setText(url);
        if (beforeOk) beforeOk();
        web::existing()->okbtn()->click();
        // The ten seconds cover the round trip to the loopback server and any prompt answered on
        // arrival.
        ASSERT_TRUE(QTest::qWaitFor([] { return LoadingWin::existing() == nullptr; }, 10000));
        TestSupport::settle();
    }
    // Path of a fetched document stored by name under the test home.
    QString stored(const QString& name) const { return home() + "/Documents/Brindlecot/Web/" + name; }
    QString sectionsFile(const QString& base) const {
        return home() + "/Documents/Brindlecot/Sections/" + base + ".brc";
    }
    // A document with a section and unsaved changes.
    void prepareDocument(bool editMode) {
        w->document().FileName = "old.txt";
        w->document().file_Ext = ".txt";
        w->TextDisplay()->setText("old text");
        w->TesselListBox()->AddRow("Start");
        // Tag 0 gives the list a real section, so a Yes on arrival has something to write to old's
        // sections file.
        w->TesselListBox()->setCellTagAt(0, 0);
        w->TesselListBox()->setEnabled(true);
        // CheckForSave makes the arrival ask. With editMode true, Yes saves the text through the
        // save answers; with false, Yes only keeps the sections, as the two tests below use it.
        w->document().CheckForSave = true;
        Globaly::EditMode = editMode;
    }

    // One server for the whole fixture; each test adds its own routes.
    LoopbackHttpServer server;
};
}  // namespace

// Both triggers ask only when there is something to save: Cancel leaves the document unsaved and
// shows no sheet, No clears the unsaved flag and shows the sheet.
TEST_F(WebTest, FileWebAndTheWebButtonAskFirstThenShowTheSheet) {
    const char* triggers[] = {"menu", "button"};
    for (const char* trigger : triggers) {
        for (const char* answer : {"CancelBtn", "NoButton", ""}) {
            SCOPED_TRACE(std::string(trigger) + " " + answer);
            // An empty answer means there is nothing to save, so nothing is pressed and no
            // question may appear.
            const bool asked = *answer != '\0';
            w->document().CheckForSave = asked;
            if (asked) dialogs.pressInNextModal(answer);
            if (QString(trigger) == "menu")
                w->FileWeb()->choose();
            else
                w->BCToolbar()->press(w->TBWeb);
            const bool cancelled = QString(answer) == "CancelBtn";
            EXPECT_EQ(web::existing() != nullptr, !cancelled);
            EXPECT_EQ(w->document().CheckForSave, cancelled);
            // Equal cache keys mean the button still holds the web_button image, whatever the
            // answer was.
            EXPECT_EQ(w->TBWeb->Icon().cacheKey(), Pictures::web_button().cacheKey());
            if (web* sheet = web::existing()) {
                EXPECT_TRUE(sheet->isVisible());
                EXPECT_EQ(sheet->parentWidget(), w);
                // Closes the sheet with its other button, so the next round starts with no sheet.
                sheet->PushButton1()->click();
            }
            TestSupport::settle();
            EXPECT_EQ(web::existing(), nullptr);
        }
    }
}

TEST_F(WebTest, AFetchedDocumentOpensLockedWithoutSectionsAndEntersTheHistoryOnce) {
    server.route("/doc.txt", {200, "hello\nworld"});
    fetch(server.url("/doc.txt"));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    EXPECT_EQ(w->document().FileName, "doc.txt");
    EXPECT_EQ(w->windowTitle(), "Brindlecot - doc.txt");
    EXPECT_EQ(w->TextDisplay()->Text(), "hello\nworld");
    EXPECT_TRUE(w->TextDisplay()->isReadOnly());
    EXPECT_EQ(w->TBLock->Caption(), "Locked");
    EXPECT_EQ(w->TesselListBox()->RowCount(), 0);
    EXPECT_FALSE(w->TesselListBox()->isEnabled());
    // The history holds the path of the copy stored under Web, not the URL.
    EXPECT_EQ(w->history().HistoryLocation, QStringList{stored("doc.txt")});
    EXPECT_TRUE(QFile::exists(historyFile()));
    EXPECT_FALSE(Globaly::LoadingFile);
    EXPECT_FALSE(w->document().CheckForSave);

    // Fetched again and replaced: no second history entry.
    dialogs.alertAnswers = {true};
    // The true in alertAnswers accepts the alert to replace the stored copy; the history must
    // still hold one entry afterwards.
    fetch(server.url("/doc.txt"));
    EXPECT_EQ(w->history().HistoryLocation.size(), 1);
}

TEST_F(WebTest, ThePromptWhenTheDocumentArrives) {
    server.route("/doc.txt", {200, "fetched"});
    for (const char* answer : {"YesButton", "NoButton", "CancelBtn"}) {
        SCOPED_TRACE(answer);
        // The stored copy, the old sections file and the rows are all cleared each round, so files
        // left by one answer never count for the next.
        QFile::remove(stored("doc.txt"));
        QFile::remove(sectionsFile("old"));
        w->TesselListBox()->RemoveAllRows();
        w->document().CheckForSave = false;
        fetch(server.url("/doc.txt"), [&] {
            prepareDocument(false);
            dialogs.pressInNextModal(answer);
        });
        // Cancel keeps the old text and the unsaved flag. Yes and No both load the fetched text
        // and store the copy.
        const bool cancelled = QString(answer) == "CancelBtn";
        // Yes keeps the sections whatever their flag says.
        EXPECT_EQ(QFile::exists(sectionsFile("old")), QString(answer) == "YesButton");
        EXPECT_EQ(QFile::exists(stored("doc.txt")), !cancelled);
        EXPECT_EQ(w->TextDisplay()->Text(), cancelled ? "old text" : "fetched");
        EXPECT_EQ(w->document().CheckForSave, cancelled);
        EXPECT_FALSE(Globaly::Ok);
        EXPECT_FALSE(Globaly::Canceled);
        EXPECT_FALSE(Globaly::LoadingFile);
        EXPECT_EQ(LoadingWin::existing(), nullptr);
    }
}

// In the first round the save path is writable, so Yes saves the edited text and then loads the
// fetched text. In the second round the save goes into a missing folder, reports one error and
// then acts as Cancel.
TEST_F(WebTest, YesOnArrivalSavesEditedTextAndAFailedSaveActsAsCancel) {
    server.route("/doc.txt", {200, "fetched"});
    dialogs.saveAnswers = {home() + "/Documents/kept.txt"};
    fetch(server.url("/doc.txt"), [&] {
        prepareDocument(true);
        dialogs.pressInNextModal("YesButton");
    });
    // The saved text gains a trailing newline.
    EXPECT_EQ(readFile(home() + "/Documents/kept.txt"), "old text\n");
    EXPECT_EQ(w->TextDisplay()->Text(), "fetched");

    // Removed so the second fetch meets no replace alert, and so its absence afterwards shows that
    // nothing was stored.
    QFile::remove(stored("doc.txt"));
    dialogs.saveAnswers = {home() + "/no such folder/kept.txt"};
    fetch(server.url("/doc.txt"), [&] {
        prepareDocument(true);
        dialogs.pressInNextModal("YesButton");
    });
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("The text could not be saved as"));
    EXPECT_FALSE(QFile::exists(stored("doc.txt")));
    EXPECT_EQ(w->TextDisplay()->Text(), "old text");
    EXPECT_TRUE(w->document().CheckForSave);
}
