/*
 * Checks Document::SaveText and RunSaveProtocol with the save-changes prompt from SaveWindow. They
 * cover the name the save dialog suggests, cancelled and failed saves, and what each prompt answer
 * does to the change flags, the lock, the Save button and the Save menu item. A save counts only
 * once the written file is reopened with its sections. dialogs.saveAnswers queues the path each
 * save dialog returns, and an empty path means Cancel; pressInNextModal presses a button in the
 * next modal dialog; link->openAnswers queues what reopening the written file reports.
 */
#include "DocumentTest.h"

#include "SaveWindow.h"
#include "SystemState.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// Saving the text, and the save-changes prompt with its protocol.
using SavingTest = DocumentTest;

TEST_F(SavingTest, SuggestedNames) {
    textutilScript("printf converted");
    // A converted .rtf is opened first, so the first SaveText shows what is suggested for a
    // converted document.
    ASSERT_TRUE(document().GetTextFile(writeFile("Documents/story.final.rtf", "{\\rtf1 x}")));
    struct Case {
        QString fileName, ext, suggestion;
    };
    // The suggestion is the name up to its first dot plus file_Ext: report.final.txt gives
    // report.txt, README with "." gives README., and an empty name gives no name.txt.
    const Case cases[] = {
        {"", ".txt", "no name.txt"},
        {"report.final.txt", ".txt", "report.txt"},
        {"README", ".", "README."},
    };
    // Four empty answers cancel the four save dialogs this test opens, so nothing is written.
    dialogs.saveAnswers = {"", "", "", ""};
    // A converted document is offered as plain text.
    document().SaveText();
    EXPECT_EQ(dialogs.saveSuggestedName, "story.txt");
    EXPECT_EQ(dialogs.savePrompt, "Save text as...");
    // The dialog starts in the Documents folder the file was opened from.
    EXPECT_EQ(dialogs.saveStartFolder, home() + "/Documents");
    ASSERT_TRUE(document().GetTextFile(writeFile("Documents/plain.txt", "x")));
    for (const Case& c : cases) {
        document().FileName = c.fileName;
        document().file_Ext = c.ext;
        document().SaveText();
        EXPECT_EQ(dialogs.saveSuggestedName, c.suggestion) << c.fileName.toStdString();
    }
}

TEST_F(SavingTest, CancelledAndFailedSaves) {
    text()->setText("text");
    // A known title, to show below that a failed save leaves it as it was.
    link->window->setWindowTitle("Brindlecot - old.txt");
    dialogs.saveAnswers.push_back("");
    EXPECT_EQ(document().SaveText(), Document::SaveTextResult::Cancelled);
    // A cancelled save keeps the text marked as changed and Save enabled.
    EXPECT_TRUE(document().CheckForSave && TBSave()->Enabled());

    // The marks are cleared first, so the failed save into a missing folder must set all of them
    // again, the menu item included.
    document().CheckForSave = false;
    TBSave()->setEnabled(false);
    Globaly::EditMode = false;
    const QString path = home() + "/no such folder/a.txt";
    dialogs.saveAnswers.push_back(path);
    EXPECT_EQ(document().SaveText(), Document::SaveTextResult::Failed);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(path));
    // The message is longer than the bare sentence with the path, so it must carry a reason as
    // well.
    EXPECT_GT(dialogs.messages[0].size(), QString("The text could not be saved as \"\".\n").size() + path.size());
    EXPECT_TRUE(document().CheckForSave && Globaly::EditMode && TBSave()->Enabled() && saveItem()->Enabled());
    EXPECT_EQ(link->window->windowTitle(), "Brindlecot - old.txt");
    EXPECT_TRUE(link->opened.isEmpty());  // nothing reopened, nothing entered in the history
}

TEST_F(SavingTest, ThePromptsThreeAnswers) {
    struct Case {
        const char* button;
        // goesOn is what RunSaveProtocol returns, the flags are the states expected afterwards,
        // and saveDialogs counts the save dialogs shown.
        bool goesOn, checkForSave, editMode, bookmarkchange, readOnly, saveEnabled;
        int saveDialogs;
    };
    const Case cases[] = {
        // Yes with the text's save dialog cancelled is a Cancel.
        {"YesButton", false, true, true, true, false, true, 1},
        {"NoButton", true, false, false, false, true, false, 0},
        {"CancelBtn", false, true, true, true, false, true, 0},
    };
    for (const Case& c : cases) {
        link->lockWords.clear();
        document().CheckForSave = true;
        // UnlockedMode and NewPage are set too, to show that no answer touches them.
        Globaly::EditMode = Globaly::bookmarkchange = Globaly::UnlockedMode = Globaly::NewPage = true;
        TBSave()->setEnabled(true);
        saveItem()->setEnabled(true);
        dialogs.saveCount = 0;
        // Only Yes opens the text's save dialog, and its empty answer cancels it.
        if (c.saveDialogs) dialogs.saveAnswers.push_back("");
        // The sections are marked changed: Yes has the window save them first.
        if (QByteArray(c.button) == "YesButton") link->saveSectionsAnswers = {true};
        dialogs.pressInNextModal(c.button);
        // No lets the action go on with CheckForSave, EditMode and bookmarkchange cleared, the
        // view locked and Save disabled. Cancel, like Yes with its save cancelled, stops the
        // action and changes none of these.
        EXPECT_EQ(document().RunSaveProtocol(SavePolicy{}), c.goesOn) << c.button;
        EXPECT_EQ(document().CheckForSave, c.checkForSave) << c.button;
        EXPECT_EQ(Globaly::EditMode, c.editMode) << c.button;
        EXPECT_EQ(Globaly::bookmarkchange, c.bookmarkchange) << c.button;
        EXPECT_EQ(link->lockWords.contains("lock"), c.readOnly) << c.button;
        EXPECT_EQ(TBSave()->Enabled(), c.saveEnabled) << c.button;
        EXPECT_EQ(saveItem()->Enabled(), c.saveEnabled) << c.button;
        EXPECT_EQ(dialogs.saveCount, c.saveDialogs) << c.button;
        // The prompt leaves neither Ok nor Canceled set, and no prompt window stays alive.
        EXPECT_FALSE(Globaly::Ok || Globaly::Canceled) << c.button;
        EXPECT_TRUE(Globaly::UnlockedMode && Globaly::NewPage) << c.button;
        EXPECT_EQ(::SaveWindow::existing(), nullptr) << c.button;
    }
}

TEST_F(SavingTest, AFailedSaveAfterYesDropsTheAction) {
    text()->setText("edited");
    document().CheckForSave = true;
    Globaly::EditMode = true;
    dialogs.saveAnswers.push_back(home() + "/missing/x.txt");
    dialogs.pressInNextModal("YesButton");
    // This policy keeps the flags after Yes and does not let Cancel set CheckForSave. The write
    // into a missing folder still fails, and that failure alone must stop the action and keep both
    // flags and the text.
    SavePolicy closing;
    closing.clearFlagsAfterYes = false;
    closing.cancelSetsCheckForSave = false;
    EXPECT_FALSE(document().RunSaveProtocol(closing));
    // One message, for the failed write.
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(document().CheckForSave && Globaly::EditMode);
    EXPECT_FALSE(Globaly::Ok);
    EXPECT_EQ(text()->Text(), "edited");
}

TEST_F(SavingTest, ASaveCountsOnlyWhenTheWrittenTextIsShownWithItsSections) {
    // The reopening of the written file decides: a text that could not be
    // reopened, or whose sections could not follow it, is not saved, and
    // the action waiting on the save is dropped.
    struct Case {
        const char* name;
        OpenResult reopened;
        Document::SaveTextResult result;
        bool editMode;  // the text still to be saved
    };
    // With Opened the save counts and every mark is cleared. With SectionsNotSaved the file is
    // written and EditMode cleared, but the result is Failed and CheckForSave and Save stay on.
    // With NotOpened the result is Failed and EditMode and the menu item stay on.
    const Case cases[] = {
        {"reopened", OpenResult::Opened, Document::SaveTextResult::Saved, false},
        {"its sections not saved", OpenResult::SectionsNotSaved, Document::SaveTextResult::Failed, false},
        {"not reopened", OpenResult::NotOpened, Document::SaveTextResult::Failed, true},
    };
    const QString path = home() + "/Documents/saved.txt";
    for (const Case& c : cases) {
        // Each case runs once through SaveText directly and once through Yes in the prompt.
        for (const bool onYes : {false, true}) {
            const std::string what = std::string(c.name) + (onYes ? ", on Yes" : "");
            text()->setText("edited");
            document().CheckForSave = true;
            Globaly::EditMode = true;
            TBSave()->setEnabled(true);
            saveItem()->setEnabled(true);
            // The file is removed so the read below shows this round's write.
            QFile::remove(path);
            dialogs.saveAnswers.push_back(path);
            link->openAnswers.push_back(c.reopened);
            if (onYes) {
                dialogs.pressInNextModal("YesButton");
                // With bookmarkchange cleared the sections need no save, so only the text's save
                // decides.
                Globaly::bookmarkchange = false;
                // The action goes on only after a save that counts.
                EXPECT_EQ(document().RunSaveProtocol(SavePolicy{}), c.result == Document::SaveTextResult::Saved)
                    << what;
                EXPECT_FALSE(Globaly::Ok) << what;
            } else {
                EXPECT_EQ(document().SaveText(), c.result) << what;
            }
            // Every case writes the file, with a line break added after the last line.
            EXPECT_EQ(readFile(path), "edited\n") << what;
            // CheckForSave and the Save button stay on whenever the save does not count.
            EXPECT_EQ(document().CheckForSave, c.result != Document::SaveTextResult::Saved) << what;
            EXPECT_EQ(TBSave()->Enabled(), c.result != Document::SaveTextResult::Saved) << what;
            EXPECT_EQ(Globaly::EditMode, c.editMode) << what;
            if (c.editMode) {
                EXPECT_TRUE(saveItem()->Enabled()) << what;
            }
        }
    }
}

TEST_F(SavingTest, ThePromptAnswersOnlyThroughItsButtons) {
    document().CheckForSave = true;
    bool stillOpen = false;
    // Escape and closing must not answer the prompt, so it is still visible after them.
    dialogs.inNextModal([&](QDialog* modal) {
        QTest::keyClick(modal, Qt::Key_Escape);
        modal->close();
        stillOpen = modal->isVisible();
        // Return presses the default button, Yes.
        QTest::keyClick(modal, Qt::Key_Return);
    });
    EXPECT_TRUE(document().RunSaveProtocol(SavePolicy{}));
    EXPECT_TRUE(stillOpen);
    // Return counts as Yes: the action goes on, CheckForSave is cleared and Canceled stays unset.
    EXPECT_FALSE(document().CheckForSave);
    EXPECT_FALSE(Globaly::Canceled);
}

TEST_F(SavingTest, ThePromptsLook) {
    for (bool dark : {false, true}) {
        SystemState::forceDarkMode(dark);
        // Each round deletes the prompt it gets here, so the next round's prompt is fetched after
        // the mode has changed.
        auto* prompt = ::SaveWindow::instance();
        EXPECT_EQ(prompt->windowTitle(), QString::fromUtf16(u"Brindlecot \u2122"));
        // A fixed 335 by 113 size, with equal minimum and maximum so it cannot be resized.
        EXPECT_EQ(prompt->size(), QSize(335, 113));
        EXPECT_EQ(prompt->minimumSize(), prompt->maximumSize());
        EXPECT_EQ(prompt->windowModality(), Qt::ApplicationModal);
        // No close button, so only the three buttons answer.
        EXPECT_FALSE(prompt->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(prompt->StaticText1()->text(), "Do you wish to save before you continue?");
        EXPECT_EQ(prompt->StaticText2()->text(), "Do you wish to save before you continue?");
        EXPECT_TRUE(prompt->YesButton()->isDefault());
        EXPECT_FALSE(prompt->NoButton()->isDefault() || prompt->CancelBtn()->isDefault());
        EXPECT_EQ(prompt->NoButton()->text(), "No");
        EXPECT_EQ(prompt->CancelBtn()->text(), "Cancel");
        const QColor corner = prompt->grab().toImage().pixelColor(1, 1);
        // The pixel at (1, 1) is the grey 0x7F7F7F in light mode and any other colour in dark
        // mode.
        EXPECT_EQ(corner == QColor(0x7F, 0x7F, 0x7F), !dark) << dark;
        delete prompt;
    }
}
