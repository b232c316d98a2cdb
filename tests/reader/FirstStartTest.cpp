/*
 * Tests the reader's first start and a later start. historyOf builds a one-entry history file with
 * BinaryWriter: the encoded path's length as a 32-bit integer, then its bytes. With the first-run
 * marker removed, the Terms window opens over a reader that is hidden but already set up, and Yes
 * shows the reader and writes the marker. A history file left under bundle is loaded at start and
 * no longer exists at legacyBase() afterwards.
 */
#include "AppTest.h"
#include "BinaryFile.h"
#include "Brindlecot.h"
#include "FirstRun.h"
#include "Menu.h"
#include "SayStandIn.h"
#include "TermsWindow.h"
#include "Toolbar1.h"

#include <QFile>
#include <QPushButton>

namespace {
// A history file of one entry.
QByteArray historyOf(const QString& path) {
    BinaryWriter writer;
    // The length is the byte count of the encoded name, which can differ from the path's character
    // count.
    writer.writeInt32(static_cast<std::int32_t>(QFile::encodeName(path).size()));
    writer.writeBytes(QFile::encodeName(path));
    return writer.data();
}
}  // namespace

using FirstStartTest = SayStandInTest;

TEST_F(FirstStartTest, TheOpeningCompletesBehindTheTermsAndAgreeShowsTheReader) {
    // Without the marker file the start counts as a first one.
    QFile::remove(FirstRun::markerPath());
    writeFile(".local/share/Brindlecot/History", historyOf("/docs/Known.txt"));
    Brindlecot* w = Brindlecot::instance();
    TermsWindow* terms = TermsWindow::existing();
    ASSERT_NE(terms, nullptr);
    EXPECT_TRUE(terms->isVisible());
    EXPECT_TRUE(w->isHidden());
    // Hidden, but set up: history, Auto Adjust, the size check mark, the Notes button.
    EXPECT_EQ(w->history().HistoryLocation, QStringList{"/docs/Known.txt"});
    EXPECT_EQ(Menu::instance()->topLevel("HistoryMenu")->Count(), 1);
    EXPECT_TRUE(w->AutoAdjust()->HasCheckMark());
    EXPECT_EQ(w->LastFontindex, 2);
    EXPECT_FALSE(w->TBNotes->Enabled());

    // Agreeing closes the Terms window, shows the reader and writes the marker's fixed bytes.
    terms->Yes()->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(TermsWindow::existing(), nullptr);
    EXPECT_EQ(readFile(FirstRun::markerPath()), QByteArray::fromHex("024F6B"));
}

TEST_F(FirstStartTest, ALaterStartShowsTheReaderAndTheMovedHistoryAtOnce) {
    // The history is written at bundle/History under the home, not at .local/share.
    writeFile("bundle/History", historyOf("/docs/Old.txt"));
    Brindlecot* w = Brindlecot::instance();
    EXPECT_EQ(TermsWindow::existing(), nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->history().HistoryLocation, QStringList{"/docs/Old.txt"});
    EXPECT_EQ(Menu::instance()->topLevel("HistoryMenu")->Count(), 1);
    // The old history file must be gone once its entry has been loaded.
    EXPECT_FALSE(QFile::exists(legacyBase() + "/History"));
}
