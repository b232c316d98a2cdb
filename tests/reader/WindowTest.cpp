/*
 * Checks the main window as the opening builds it. There is a single instance, with the expected
 * title, size, colours, menu bar and named child controls. The text area and the section list keep
 * fixed margins through resizes. The toolbar holds nine buttons between two spaces, plus the font
 * size menu. The global flags and the history come out reset, and Quit deletes the window. Each
 * test gets the window from Brindlecot::instance() under the SayStandInTest fixture.
 */
#include "AppTest.h"
#include "Brindlecot.h"
#include "Globaly.h"
#include "ListBox.h"
#include "Menu.h"
#include "SayStandIn.h"
#include "SystemState.h"
#include "Toolbar1.h"
#include "subTextArea.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

using WindowTest = SayStandInTest;

TEST_F(WindowTest, OneWindowWithItsSettingsAndControls) {
    Brindlecot* w = Brindlecot::instance();
    // A second call returns the same window.
    EXPECT_EQ(Brindlecot::instance(), w);
    // With no document open, the title carries a leading space.
    EXPECT_EQ(w->windowTitle(), " Brindlecot");
    EXPECT_EQ(w->size(), QSize(950, 600));
    EXPECT_EQ(w->minimumSize(), QSize(900, 600));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->centralWidget()->palette().color(QPalette::Window), QColor("#1C1C1C"));
    // Seven menus on the bar.
    EXPECT_EQ(w->menuBar()->actions().size(), 7);

    subTextArea* text = w->findChild<subTextArea*>("TextDisplay");
    ASSERT_EQ(text, w->TextDisplay());
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(text->Text().isEmpty());
    EXPECT_EQ(text->font().pixelSize(), 14);
    EXPECT_TRUE(text->tabChangesFocus());

    DesktopListBox* list = w->findChild<DesktopListBox*>("TesselListBox");
    ASSERT_EQ(list, w->TesselListBox());
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_EQ(list->headerItem()->text(0), "Sections");
    EXPECT_EQ(list->font().pixelSize(), 12);
    EXPECT_TRUE(list->font().bold());

    QProgressBar* bar = w->findChild<QProgressBar*>("ProgressBar1");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_LT(bar->geometry().bottom(), 0);  // above the content area, never seen
    EXPECT_NE(w->findChild<QObject*>("URLConnection1"), nullptr);
}

// The text area and the list keep their offsets from the top-left corner, and the text area keeps
// its right and bottom gaps, when the window grows. The list keeps its width.
TEST_F(WindowTest, ControlsKeepTheirDistanceToTheEdgesWhenResized) {
    Brindlecot* w = Brindlecot::instance();
    QWidget* content = w->centralWidget();
    const QRect text = w->TextDisplay()->geometry();
    const QRect list = w->TesselListBox()->geometry();
    EXPECT_EQ(text.topLeft(), QPoint(236, 7));
    EXPECT_EQ(list.topLeft(), QPoint(12, 6));
    EXPECT_EQ(list.width(), 212);
    // right() and bottom() are the last pixel, so width minus right minus 1 is the gap: 13 at the
    // right and 21 at the bottom.
    EXPECT_EQ(content->width() - text.right() - 1, 13);
    EXPECT_EQ(content->height() - text.bottom() - 1, 21);

    w->resize(1200, 800);
    // Lets the layout apply the new size before the geometries are read.
    QApplication::processEvents();
    EXPECT_EQ(w->TextDisplay()->geometry().topLeft(), QPoint(236, 7));
    EXPECT_EQ(content->width() - w->TextDisplay()->geometry().right() - 1, 13);
    EXPECT_EQ(content->height() - w->TextDisplay()->geometry().bottom() - 1, 21);
    EXPECT_EQ(w->TesselListBox()->width(), 212);
    EXPECT_EQ(content->height() - w->TesselListBox()->geometry().bottom() - 1, 21);

    w->resize(500, 300);
    EXPECT_EQ(w->size(), QSize(900, 600));  // never below the minimum
}

TEST_F(WindowTest, ToolbarButtonsBetweenTwoSpaces) {
    Brindlecot* w = Brindlecot::instance();
    Toolbar1* toolbar = w->BCToolbar();
    // Eleven slots: a space, nine buttons, a space. names[i] belongs to the button at i + 1.
    ASSERT_EQ(toolbar->ButtonCount(), 11);
    EXPECT_EQ(toolbar->ButtonAt(0), w->TBSpace);
    EXPECT_EQ(toolbar->ButtonAt(10), w->TBSpace);
    const QStringList names = {"TBOpen",  "TBNew",  "TBWeb", "TBLock",  "TBFontSize",
                               "TBNotes", "TBSave", "TBAdd", "TBDelete"};
    const QStringList captions = {"Open", "New", "Web", "Locked", "Font Size", "Notes", "Save", "Add", "Delete"};
    const QList<bool> enabled = {true, true, true, true, true, false, false, false, false};
    for (int i = 0; i < 9; ++i) {
        DesktopToolbarButton* b = toolbar->ButtonAt(i + 1);
        EXPECT_EQ(b->Name(), names[i]);
        EXPECT_EQ(b->Caption(), captions[i]);
        EXPECT_FALSE(b->Icon().isNull()) << names[i].toStdString();
        EXPECT_EQ(b->Enabled(), enabled[i]) << names[i].toStdString();  // Notes is disabled by the opening
        // The QToolButton with the same name must show the button's caption and enabled state.
        auto* widget = w->findChild<QToolButton*>(names[i]);
        ASSERT_NE(widget, nullptr) << names[i].toStdString();
        EXPECT_EQ(widget->text(), captions[i]);
        EXPECT_EQ(widget->isEnabled(), enabled[i]);
    }
    MenuItem* sizes = w->TBFontSize->Menu();
    EXPECT_TRUE(sizes->menu()->isEnabled());  // it pops up
    // Nineteen sizes, 12 to 30. Index 2, size 14, is checked, matching LastFontindex 2 below.
    ASSERT_EQ(sizes->Count(), 19);
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(sizes->Child(i)->Text(), QString::number(12 + i));
        EXPECT_EQ(sizes->Child(i)->HasCheckMark(), i == 2);  // "14"
    }
}

TEST_F(WindowTest, TheOpeningLeavesTheReaderReady) {
    // Every flag is set before the window is built, so the checks below show that the opening
    // clears each one.
    Globaly::EditMode = Globaly::NewPage = Globaly::UnlockedMode = Globaly::bookmarkchange = true;
    Globaly::LoadingFile = Globaly::Ok = true;
    Brindlecot* w = Brindlecot::instance();
    EXPECT_TRUE(w->AutoAdjust()->HasCheckMark());
    EXPECT_EQ(w->AutoAdjust(), AutoAdjust());  // the same item through the application's menu bar
    EXPECT_FALSE(w->document().CheckForSave);
    for (bool flag : {Globaly::Ok, Globaly::LoadingFile, Globaly::EditMode, Globaly::UnlockedMode, Globaly::NewPage,
                      Globaly::bookmarkchange})
        EXPECT_FALSE(flag);
    // The history uses the top-level History menu of the shared menu bar.
    EXPECT_EQ(w->history().Parent, Menu::instance()->topLevel("HistoryMenu"));
    EXPECT_TRUE(w->history().HistoryLocation.isEmpty());
    EXPECT_EQ(w->LastFontindex, 2);
    EXPECT_FALSE(w->TBNotes->Enabled());
    EXPECT_TRUE(w->windowSize().SkipResize);
    EXPECT_EQ(w->TextDisplay()->palette().color(QPalette::Text), QColor(Qt::black));
    // The History menu starts enabled, so Edit History can be chosen from the start.
    Menu::instance()->runEnablingPass();
    EXPECT_TRUE(w->OptionsHistory()->Enabled());
}

TEST_F(WindowTest, DarkModeGivesWhiteText) {
    // Forced before instance() builds the window, so the opening picks the text colour for dark
    // mode.
    SystemState::forceDarkMode(true);
    Brindlecot* w = Brindlecot::instance();
    EXPECT_EQ(w->TextDisplay()->palette().color(QPalette::Text), QColor(Qt::white));
}

TEST_F(WindowTest, QuitClosesTheWindowAndEndsTheProgram) {
    Brindlecot* w = Brindlecot::instance();
    QPointer<Brindlecot> guard(w);
    // Quit sets the quit request. Once pending events run, the window is deleted and no instance
    // remains.
    w->FileQuit()->choose();
    EXPECT_TRUE(SystemState::quitRequested());
    TestSupport::settle();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(Brindlecot::existing(), nullptr);
    // Cleared so the next test does not start with a quit pending.
    SystemState::resetQuitRequest();
}
