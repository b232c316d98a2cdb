/*
 * Exercises the reader's commands through its menu items, toolbar buttons and key handler. It
 * covers which entries an enabling pass turns on for a given text, caret and search, the font and
 * text-size menus, page keys, and toolbar dispatch by button name. It also covers the save prompts
 * that Open, New, Web and closing show when there are unsaved changes. Most tests fetch the reader
 * with Brindlecot::instance(), set state directly or through Globaly, run
 * Menu::instance()->runEnablingPass() and then read Enabled() or HasCheckMark(). Answers to modal
 * and file dialogs are queued on dialogs before the action that shows them.
 */
#include "App.h"
#include "AppTest.h"
#include "Brindlecot.h"
#include "Globaly.h"
#include "ListBox.h"
#include "Menu.h"
#include "Pictures.h"
#include "SayStandIn.h"
#include "SystemState.h"
#include "Toolbar1.h"
#include "subTextArea.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

namespace {
QString manyLines(int n) {
    QStringList lines;
    for (int i = 0; i < n; ++i) lines << QString("line %1").arg(i);
    return lines.join('\n');
}
}  // namespace

using CommandsTest = SayStandInTest;

TEST_F(CommandsTest, EnablingFollowsTheDocumentState) {
    Brindlecot* w = Brindlecot::instance();
    MenuBar* bar = Menu::instance();
    // One row per document state. The four flags are the expected enabled states: bookmark covers
    // Bookmark and AutoBookmark, and find covers OptionsFind and EditStartTalk.
    struct Case {
        const char* name;
        QString text;
        int caret;
        QString search;
        bool bookmark, find, findAgain, exportAudio;
    };
    // The cases show the rules. Find needs text, Find Again needs a search string even on empty
    // text, and bookmarks need the caret past 0. "caret at 0" has text but no bookmark; "caret
    // after 0" enables all four.
    const Case cases[] = {
        {"empty text", "", 0, "", false, false, false, false},
        {"empty text, search set", "", 0, "x", false, false, true, false},
        {"caret at 0", "abc\ndef", 0, "", false, true, false, true},
        {"caret after 0", "abc\ndef", 1, "abc", true, true, true, true},
    };
    for (const Case& c : cases) {
        w->TextDisplay()->setText(c.text);
        w->TextDisplay()->setSelStart(c.caret);
        Globaly::SearchTxt = c.search;
        // Enabled() is read only after the pass, since setting the text, caret and search does not
        // by itself change any item.
        bar->runEnablingPass();
        EXPECT_EQ(w->Bookmark()->Enabled(), c.bookmark) << c.name;
        EXPECT_EQ(w->AutoBookmark()->Enabled(), c.bookmark) << c.name;
        EXPECT_EQ(w->OptionsFind()->Enabled(), c.find) << c.name;
        EXPECT_EQ(w->EditStartTalk()->Enabled(), c.find) << c.name;
        EXPECT_EQ(w->FindAgain()->Enabled(), c.findAgain) << c.name;
        EXPECT_EQ(w->FileExportTextToAudio()->Enabled(), c.exportAudio) << c.name;
        // Whatever the state:
        for (MenuItem* on : {w->Open(), w->About(), w->FileWeb(), w->EditCopy(), w->AutoAdjust()})
            EXPECT_TRUE(on->Enabled()) << c.name << " " << on->Name.toStdString();
        for (MenuItem* off : {w->EditCut(), w->EditClear(), w->EditSelectAll(), w->EditStopTalk()})
            EXPECT_FALSE(off->Enabled()) << c.name << " " << off->Name.toStdString();
        // No fixed value here: the History entry must match whatever the history's Parent menu
        // shows.
        EXPECT_EQ(w->OptionsHistory()->Enabled(), w->history().Parent->Enabled()) << c.name;
    }
}

// Save copies the toolbar's Save button only in one direction: an enabled button turns it on, but
// a disabled button does not turn it back off.
TEST_F(CommandsTest, SaveFollowsTheSaveButtonOnlyWhileItIsEnabled) {
    Brindlecot* w = Brindlecot::instance();
    MenuBar* bar = Menu::instance();
    bar->runEnablingPass();
    EXPECT_FALSE(w->Save()->Enabled());
    w->TBSave->setEnabled(true);
    bar->runEnablingPass();
    EXPECT_TRUE(w->Save()->Enabled());
    w->TBSave->setEnabled(false);
    bar->runEnablingPass();
    EXPECT_TRUE(w->Save()->Enabled());  // kept until something disables it
}

TEST_F(CommandsTest, FontEntriesAreEnabledOnlyWithText) {
    Brindlecot* w = Brindlecot::instance();
    // The font menu has one entry per installed family, so the loop below checks them all.
    const int n = static_cast<int>(QFontDatabase::families().size());
    ASSERT_GT(n, 0);
    Menu::instance()->runEnablingPass();
    EXPECT_FALSE(w->FontFont(0)->Enabled());
    w->TextDisplay()->setText("text");
    Menu::instance()->runEnablingPass();
    for (int i = 0; i < n; ++i) EXPECT_TRUE(w->FontFont(i)->Enabled());
    w->TextDisplay()->setText("");
    Menu::instance()->runEnablingPass();
    // An enabling pass with empty text leaves the font entries enabled from the earlier pass,
    // rather than disabling them.
    EXPECT_TRUE(w->FontFont(0)->Enabled());  // an empty text leaves them as they were
}

// Ctrl+J reaches AutoAdjust through the text view with no menu ever opened, so its enabled state
// has to be right already.
TEST_F(CommandsTest, AShortcutSeesFreshStatesBeforeAnyMenuWasOpened) {
    Brindlecot* w = Brindlecot::instance();
    w->activateWindow();
    w->TextDisplay()->setText("some text");
    w->TextDisplay()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(w->AutoAdjust()->HasCheckMark());
    QTest::keyClick(w->TextDisplay(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_FALSE(w->AutoAdjust()->HasCheckMark());
}

TEST_F(CommandsTest, AutoAdjustChosenTwiceComesBack) {
    Brindlecot* w = Brindlecot::instance();
    ASSERT_TRUE(w->AutoAdjust()->HasCheckMark());
    // The action handler returns true and clears the mark; choose() after it sets the mark again.
    EXPECT_TRUE(w->_AutoAdjust_Action());
    EXPECT_FALSE(w->AutoAdjust()->HasCheckMark());
    w->AutoAdjust()->setEnabled(true);
    w->AutoAdjust()->choose();
    EXPECT_TRUE(w->AutoAdjust()->HasCheckMark());
}

// The font menu lists QFontDatabase::families() in the same order, with Index equal to the
// position and nullptr one past the end. Exactly one entry, LastFontUsed, is marked: Arial matched
// case-insensitively when installed, otherwise the family QFontInfo resolves for the text view.
TEST_F(CommandsTest, FontMenuListsInstalledFontsWithTheMarkOnTheShownFamily) {
    Brindlecot* w = Brindlecot::instance();
    const QStringList fonts = QFontDatabase::families();
    for (int i = 0; i < fonts.size(); ++i) {
        ASSERT_NE(w->FontFont(i), nullptr) << i;
        EXPECT_EQ(w->FontFont(i)->Text(), fonts[i]);
        EXPECT_EQ(w->FontFont(i)->Index, i);
    }
    EXPECT_EQ(w->FontFont(static_cast<int>(fonts.size())), nullptr);
    int marked = 0;
    for (int i = 0; i < fonts.size(); ++i) marked += w->FontFont(i)->HasCheckMark();
    EXPECT_EQ(marked, 1);
    ASSERT_TRUE(w->FontFont(w->LastFontUsed)->HasCheckMark());
    const int arial =
        static_cast<int>(fonts.indexOf(QRegularExpression("^arial$", QRegularExpression::CaseInsensitiveOption)));
    if (arial >= 0)
        EXPECT_EQ(w->LastFontUsed, arial);
    else
        EXPECT_EQ(fonts[w->LastFontUsed], QFontInfo(w->TextDisplay()->font()).family());
}

TEST_F(CommandsTest, ChoosingAFontMovesTheMarkAndChangesOnlyTheFamily) {
    Brindlecot* w = Brindlecot::instance();
    const QStringList fonts = QFontDatabase::families();
    if (fonts.size() < 2) GTEST_SKIP() << "needs two fonts";
    w->TextDisplay()->setText("keep me");
    const int before = w->LastFontUsed;
    // Any other entry works: 1 when the current one is 0, else 0.
    const int other = before == 0 ? 1 : 0;

    // The handler returns false whether or not the family changes.
    EXPECT_FALSE(w->_FontFont_Action(before));  // the checked entry: nothing changes
    EXPECT_TRUE(w->FontFont(before)->HasCheckMark());

    EXPECT_FALSE(w->_FontFont_Action(other));
    EXPECT_EQ(w->LastFontUsed, other);
    EXPECT_TRUE(w->FontFont(other)->HasCheckMark());
    EXPECT_FALSE(w->FontFont(before)->HasCheckMark());
    EXPECT_EQ(w->TextDisplay()->font().family(), fonts[other]);
    // Only the family changes: the pixel size stays at 14, the text is kept and the view stays
    // shown.
    EXPECT_EQ(w->TextDisplay()->font().pixelSize(), 14);
    EXPECT_EQ(w->TextDisplay()->Text(), "keep me");
    EXPECT_TRUE(w->TextDisplay()->isVisible());
}

// Uses fake font lists to show how the mark is chosen. A family literally named Arial wins.
// Failing that, the family that "Arial" resolves to on this machine is marked. With neither, no
// entry is marked, and marked = -1 never equals an index.
TEST_F(CommandsTest, FontMenuMarksArialOrTheShownFamilyOrNothing) {
    struct Case {
        const char* name;
        QStringList fonts;
        int marked;  // -1: no entry carries the mark
    };
    // The family the text view really shows under the name "Arial" on this machine.
    QString shown;
    {
        QFont font("Arial");
        font.setPixelSize(14);
        // QFontInfo reports the family actually matched for the request, which may differ from the
        // requested "Arial".
        shown = QFontInfo(font).family();
    }
    const Case cases[] = {
        {"Arial present", {"Alpha Sans", "Arial", "Zeta Serif"}, 1},
        {"the shown family stands in for Arial", {"Alpha Sans", shown}, 1},
        {"neither: no mark", {"Alpha Sans", "Beta Serif"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before instance() because the reader built here reads the list; each case deletes
        // its reader, so the next case builds a new one.
        SystemState::setInstalledFontsForTests(c.fonts);
        Brindlecot* w = Brindlecot::instance();
        for (int i = 0; i < c.fonts.size(); ++i) {
            ASSERT_NE(w->FontFont(i), nullptr);
            EXPECT_EQ(w->FontFont(i)->Text(), c.fonts[i]);
            EXPECT_EQ(w->FontFont(i)->HasCheckMark(), i == c.marked) << i;
        }
        EXPECT_EQ(w->FontFont(static_cast<int>(c.fonts.size())), nullptr);
        // Every entry can be chosen, the first one too.
        w->TextDisplay()->setText("text");
        // Entry 0 starts unmarked in two of the cases, so choosing it must work and must move the
        // mark there.
        EXPECT_FALSE(w->_FontFont_Action(0));
        EXPECT_TRUE(w->FontFont(0)->HasCheckMark());
        EXPECT_EQ(w->TextDisplay()->font().family(), c.fonts[0]);
        for (int i = 1; i < c.fonts.size(); ++i) EXPECT_FALSE(w->FontFont(i)->HasCheckMark()) << i;
        // Deleting the reader also resets the menu bar and attaches a new one, so the next case's
        // reader gets a new font menu.
        delete w;
        TestSupport::settle();
        Menu::resetForTests();
        App::instance().setMenuBar(Menu::instance());
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// With no fonts installed, the menu keeps one placeholder entry at index 0, unmarked. Startup
// neither quits nor shows a message.
TEST_F(CommandsTest, ABareMachineKeepsTheFontPlaceholderAndRunsOn) {
    SystemState::setInstalledFontsForTests(QStringList());
    Brindlecot* w = Brindlecot::instance();
    ASSERT_NE(w->FontFont(0), nullptr);
    EXPECT_EQ(w->FontFont(1), nullptr);
    EXPECT_FALSE(w->FontFont(0)->HasCheckMark());
    EXPECT_FALSE(SystemState::quitRequested());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The opening went on past the fonts.
    EXPECT_TRUE(w->TBFontSize->Menu()->Child(2)->HasCheckMark());
    w->TextDisplay()->setText("text");
    Menu::instance()->runEnablingPass();
    // Even with text present, the placeholder stays disabled after a pass.
    EXPECT_FALSE(w->FontFont(0)->Enabled());  // no font to choose
}

TEST_F(CommandsTest, ChoosingAFontKeepsTheFocusInTheTextAndAddEnabled) {
    SystemState::setInstalledFontsForTests(QStringList{"Alpha Sans", "Beta Serif"});
    Brindlecot* w = Brindlecot::instance();
    subTextArea* t = w->TextDisplay();
    t->setText("alpha\nbeta");
    w->TesselListBox()->setEnabled(true);
    QApplication::setActiveWindow(w);
    t->setFocus();
    // Waits up to 2000 ms, since focus arrives through the window system only after activation.
    ASSERT_TRUE(QTest::qWaitFor([t] { return t->hasFocus(); }, 2000));
    w->TBAdd->setEnabled(true);
    // Choosing a font must not pull focus from the text view, and it must leave TBAdd as it was.
    w->_FontFont_Action(1);
    EXPECT_EQ(t->font().family(), "Beta Serif");
    EXPECT_TRUE(t->hasFocus());
    EXPECT_TRUE(w->TBAdd->Enabled());
}

// Size row r gives 12 + r pixels across the 19 rows 0..18, so row 8 is 20 px, 0 is 12 px and 18 is
// 30 px. After each choice exactly one row, the chosen one, is marked.
TEST_F(CommandsTest, ChoosingATextSizeSetsTheSizeAndMovesTheMark) {
    Brindlecot* w = Brindlecot::instance();
    w->TextDisplay()->setText("some text");
    MenuItem* sizes = w->TBFontSize->Menu();
    for (int row : {8, 8, 0, 18}) {  // "20" twice: choosing the checked entry again
        sizes->Child(row)->action()->trigger();
        EXPECT_EQ(w->TextDisplay()->font().pixelSize(), 12 + row);
        EXPECT_EQ(w->LastFontindex, row);
        for (int i = 0; i < 19; ++i) EXPECT_EQ(sizes->Child(i)->HasCheckMark(), i == row) << row << " " << i;
        EXPECT_EQ(w->TextDisplay()->Text(), "some text");
    }
    // The mark alone moves: the size stays.
    w->FontSizeMaster(3);
    EXPECT_EQ(w->TextDisplay()->font().pixelSize(), 30);
    EXPECT_TRUE(sizes->Child(3)->HasCheckMark());
}

TEST_F(CommandsTest, ChoosingATextSizeKeepsTheReadersPlaceAndUndo) {
    Brindlecot* w = Brindlecot::instance();
    subTextArea* t = w->TextDisplay();
    t->setText(manyLines(300));
    w->LockSwitch();
    // Edits block 150 of 300 and selects its first word, so a resize that reloaded the text would
    // lose both the selection and the undo step.
    QTextCursor edit(t->document()->findBlockByNumber(150));
    edit.insertText("edited ");
    QTextCursor word(t->document()->findBlockByNumber(150));
    word.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    t->setTextCursor(word);
    t->setScrollPosition(t->document()->findBlockByNumber(150).firstLineNumber());
    QApplication::processEvents();
    // The block under point (2, 2) is the top visible line; it must be past 100 for the check
    // after resizing to mean anything.
    const int top = t->cursorForPosition(QPoint(2, 2)).blockNumber();
    ASSERT_GT(top, 100);

    // Row 8 gives 12 + 8 = 20 px.
    w->TBFontSize->Menu()->Child(8)->action()->trigger();
    QApplication::processEvents();
    EXPECT_EQ(t->font().pixelSize(), 20);
    EXPECT_EQ(t->textCursor().anchor(), word.anchor());
    EXPECT_EQ(t->textCursor().position(), word.position());
    EXPECT_EQ(t->cursorForPosition(QPoint(2, 2)).blockNumber(), top);
    EXPECT_TRUE(t->document()->isUndoAvailable());
}

// Page Down and Page Up move the scroll bar by 25 and clamp at both ends. From 0, one Page Down
// gives 25; two Page Ups give 0, not -25. From max - 3, Page Down stops at max. An ordinary key
// returns false and does not scroll.
TEST_F(CommandsTest, PageKeysMoveTwentyFiveLinesAndStopAtBothEnds) {
    Brindlecot* w = Brindlecot::instance();
    w->TextDisplay()->setText(manyLines(200));
    QApplication::processEvents();
    QScrollBar* bar = w->TextDisplay()->verticalScrollBar();
    // The maximum must be well above 25, so that a single step and both clamps can be seen.
    ASSERT_GT(bar->maximum(), 60);
    const QString pageDown(QChar(12)), pageUp(QChar(11));
    EXPECT_FALSE(w->Event_KeyDown(pageDown));
    EXPECT_EQ(bar->value(), 25);
    w->Event_KeyDown(pageUp);
    w->Event_KeyDown(pageUp);
    EXPECT_EQ(bar->value(), 0);
    bar->setValue(bar->maximum() - 3);
    w->Event_KeyDown(pageDown);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_FALSE(w->Event_KeyDown("a"));
    EXPECT_EQ(bar->value(), bar->maximum());

    // Reaching the window itself (the focus on no control that takes the key).
    w->TesselListBox()->setEnabled(false);
    w->setFocus();
    QTest::keyClick(w, Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), bar->maximum() - 25);
}

TEST_F(CommandsTest, ToolbarDispatchIgnoresLetterCaseAndSpaces) {
    Brindlecot* w = Brindlecot::instance();
    w->TextDisplay()->setText("abc");
    // Delete with nothing selected does nothing, and Save stays disabled.
    w->TesselListBox()->AddRow("one");
    w->TesselListBox()->setEnabled(true);
    // Delete with no row selected keeps the single row and does not enable Save.
    w->BCToolbar()->press(w->TBDelete);
    EXPECT_EQ(w->TesselListBox()->RowCount(), 1);
    EXPECT_FALSE(w->TBSave->Enabled());
    // Font Size and the space run nothing.
    w->BCToolbar()->press(w->TBFontSize);
    w->BCToolbar()->press(w->TBSpace);
    EXPECT_EQ(w->TextDisplay()->Text(), "abc");
    // A button named in another case still dispatches: the new page.
    for (const char* name : {"tbnew", "TBnew", "TBNEW"}) {
        w->TextDisplay()->setText("abc");
        // Starts locked so that New can be seen switching the lock to "Unlocked" and making the
        // text editable.
        w->ChangeLock("locked");
        w->document().FileName = "doc.txt";
        w->document().file_Ext = ".txt";
        Globaly::NewPage = false;
        w->TesselListBox()->AddRow("one");
        // A separate button with only a name, so dispatch can only be by name, matched ignoring
        // case.
        DesktopToolbarButton renamed;
        renamed.setName(name);
        w->BCToolbar()->press(&renamed);
        EXPECT_TRUE(w->TextDisplay()->Text().isEmpty()) << name;
        EXPECT_TRUE(Globaly::NewPage) << name;
        EXPECT_EQ(w->windowTitle(), "Brindlecot") << name;
        EXPECT_TRUE(w->document().FileName.isEmpty()) << name;
        EXPECT_TRUE(w->document().file_Ext.isEmpty()) << name;
        EXPECT_TRUE(w->TBNotes->Enabled()) << name;
        EXPECT_EQ(w->TBLock->Caption(), "Unlocked") << name;
        EXPECT_FALSE(w->TextDisplay()->isReadOnly()) << name;
        EXPECT_EQ(w->TesselListBox()->RowCount(), 0) << name;
    }
}

namespace {
// One document with one section, its changes marked as the case says.
struct Marks {
    // Copied into Globaly::bookmarkchange: the sections were changed.
    bool bookmarkchange;
    // Copied into Globaly::EditMode: the text was edited, which makes the prompt show the text's
    // save dialog.
    bool editMode;
};

// The file name doc.txt gives the sections file Sections/doc.brc that the tests look for.
// CheckForSave and an enabled Save button make each closing action ask first.
void prepareDocument(Brindlecot* w, const Marks& m) {
    w->document().FileName = "doc.txt";
    w->document().file_Ext = ".txt";
    w->TextDisplay()->setText("first line\nsecond line");
    w->TesselListBox()->AddRow("Start");
    w->TesselListBox()->setCellTagAt(0, 1);
    w->TesselListBox()->setEnabled(true);
    w->document().CheckForSave = true;
    w->TBSave->setEnabled(true);
    Globaly::bookmarkchange = m.bookmarkchange;
    Globaly::EditMode = m.editMode;
}
}  // namespace

// Runs every mix of action (Open, New, Web), answer (Yes, No, Cancel) and the four change marks:
// 36 cases, each with a new reader.
TEST_F(CommandsTest, OpenNewAndWebAskBeforeUnsavedChangesAreLost) {
    enum Action { Open, New, Web };
    const char* actionNames[] = {"Open", "New", "Web"};
    const char* answers[] = {"YesButton", "NoButton", "CancelBtn"};
    for (Action action : {Open, New, Web}) {
        for (const char* answer : answers) {
            for (Marks m : {Marks{false, false}, Marks{true, false}, Marks{false, true}, Marks{true, true}}) {
                SCOPED_TRACE(std::string(actionNames[action]) + " " + answer + " sections " +
                             std::to_string(m.bookmarkchange) + " text " + std::to_string(m.editMode));
                Brindlecot* w = Brindlecot::instance();
                const QString sectionsFile = home() + "/Documents/Brindlecot/Sections/doc.brc";
                QFile::remove(sectionsFile);
                // Sections that an earlier case saved under the saved name would
                // be kept there, and the rows written to doc.brc instead.
                QFile::remove(home() + "/Documents/Brindlecot/Sections/saved.brc");
                prepareDocument(w, m);
                const bool yes = QString(answer) == "YesButton";
                const bool cancel = QString(answer) == "CancelBtn";
                // The text's save dialog is shown only for Yes when the text itself was edited.
                const bool textSaved = yes && m.editMode;
                if (textSaved) dialogs.saveAnswers.push_back(home() + "/Documents/saved.txt");
                const bool goesOn = !cancel;
                if (goesOn && action == Open) dialogs.openAnswers.push_back(QString());  // the open dialog, cancelled
                const int opensBefore = dialogs.openCount;

                dialogs.pressInNextModal(answer);
                DesktopToolbarButton* button = action == Open ? w->TBOpen : action == New ? w->TBNew : w->TBWeb;
                w->BCToolbar()->press(button);

                // The New page saves the sections whatever the flag; the others by the flag.
                const bool sectionsSaved = yes && (action == New || m.bookmarkchange);
                EXPECT_EQ(QFile::exists(sectionsFile), sectionsSaved);
                EXPECT_EQ(dialogs.saveCount > 0, textSaved);
                // The open dialog appears once for Open, and only when the prompt was not
                // cancelled.
                EXPECT_EQ(dialogs.openCount - opensBefore, action == Open && goesOn ? 1 : 0);
                EXPECT_FALSE(Globaly::Ok);
                EXPECT_FALSE(Globaly::Canceled);
                // CheckForSave stays set only after Cancel; Yes and No both clear it.
                EXPECT_EQ(w->document().CheckForSave, cancel);
                if (!yes && !cancel) {  // No drops the marks and shows the text locked
                    EXPECT_FALSE(Globaly::EditMode);
                    EXPECT_FALSE(Globaly::bookmarkchange);
                    EXPECT_FALSE(w->TBSave->Enabled());
                }
                if (action == New) {  // the page is cleared unless cancelled
                    EXPECT_EQ(w->TextDisplay()->Text().isEmpty(), goesOn);
                    EXPECT_EQ(w->document().FileName.isEmpty(), goesOn);
                    EXPECT_EQ(Globaly::NewPage, goesOn);
                } else if (cancel) {
                    EXPECT_EQ(w->TextDisplay()->Text(), "first line\nsecond line");
                }
                if (action == Web) {
                    EXPECT_EQ(w->TBWeb->Icon().cacheKey(), Pictures::web_button().cacheKey());
                }
                // Every queued answer was used, so each expected dialog really appeared.
                EXPECT_TRUE(dialogs.allAnswersUsed());
                // Deletes the reader and resets the globals and the save counter, so the next case
                // starts clean.
                delete w;
                Globaly::reset();
                dialogs.saveCount = 0;
            }
        }
    }
}

// Closing with unsaved changes asks first. Cancel, or cancelling the text's save dialog, keeps the
// window open and the changes pending; No and Yes close it and request quit.
TEST_F(CommandsTest, ClosingAsksAndCancelKeepsTheWindowOpen) {
    struct Case {
        const char* answer;
        Marks marks;
        bool closes;
        bool sectionsSaved;
        const char* saveAnswer;  // the text's save dialog: null when it is not shown, "" cancels
    };
    const Case cases[] = {
        {"CancelBtn", {true, true}, false, false, nullptr},
        {"NoButton", {true, true}, true, false, nullptr},
        {"YesButton", {true, false}, true, true, nullptr},  // reordered sections: no save dialog for the text
        {"YesButton", {false, true}, true, false, "saved.txt"},
        // The text's save dialog cancelled is a Cancel: the text stays, and so does the window.
        {"YesButton", {false, true}, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " " + (c.saveAnswer ? c.saveAnswer : "-"));
        Brindlecot* w = Brindlecot::instance();
        // QPointer goes null once the window is deleted, so a null guard shows it closed.
        QPointer<Brindlecot> guard(w);
        const QString sectionsFile = home() + "/Documents/Brindlecot/Sections/doc.brc";
        QFile::remove(sectionsFile);
        prepareDocument(w, c.marks);
        if (c.saveAnswer)
            dialogs.saveAnswers.push_back(*c.saveAnswer ? home() + "/Documents/" + c.saveAnswer : QString());
        dialogs.pressInNextModal(c.answer);
        w->close();
        TestSupport::settle();
        EXPECT_EQ(guard.isNull(), c.closes);
        EXPECT_EQ(SystemState::quitRequested(), c.closes);
        EXPECT_EQ(QFile::exists(sectionsFile), c.sectionsSaved);
        // The save dialog is counted only for the cases that expect it.
        EXPECT_EQ(dialogs.saveCount, c.saveAnswer ? 1 : 0);
        if (!c.closes) {
            EXPECT_TRUE(w->document().CheckForSave);
            // Asked again the next time.
            dialogs.pressInNextModal("NoButton");
            w->close();
            TestSupport::settle();
            EXPECT_TRUE(guard.isNull());
        }
        // Clears the quit request and the globals before the next case checks them.
        SystemState::resetQuitRequest();
        Globaly::reset();
        dialogs.saveCount = 0;
    }
    // With nothing unsaved the window closes without a question.
    Brindlecot* w = Brindlecot::instance();
    QPointer<Brindlecot> guard(w);
    w->close();
    TestSupport::settle();
    EXPECT_TRUE(guard.isNull());
}
