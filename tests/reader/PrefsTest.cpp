/*
 * Tests how the main window applies a stored preferences file when it opens, how it copes with a
 * damaged file, and how the preferences sheet (PrefsWind) works with the Font menu and the size
 * menu. SetUp fixes the installed fonts to Alpha, Beta, Arial and Gamma, so Font menu index 3 is
 * Gamma and index 2 is Arial. Each test writes the Prefs file first, then opens the window. Checks
 * read the check marks, LastFontUsed and LastFontindex, and the fonts of the text display and the
 * section list. Across these tests, a size row r shows as pixel size 12 + r.
 */
#include "AppTest.h"
#include "Brindlecot.h"
#include "ListBox.h"
#include "MenuModel.h"
#include "PrefsFile.h"
#include "PrefsRecordFixture.h"
#include "PrefsWind.h"
#include "SayStandIn.h"
#include "SystemState.h"
#include "Toolbar.h"
#include "subTextArea.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>

// The real main window opened over a preferences file the test lays down first.
class PrefsReaderTest : public SayStandInTest {
protected:
    void SetUp() override {
        SayStandInTest::SetUp();
        SystemState::setInstalledFontsForTests(QStringList{"Alpha", "Beta", "Arial", "Gamma"});
    }
    // Deletes any sheet and window still open. delete on a null pointer does nothing.
    void TearDown() override {
        delete PrefsWind::existing();
        delete Brindlecot::existing();
        TestSupport::settle();
        SayStandInTest::TearDown();
    }
    void store(const QByteArray& bytes) { writeFile(".local/share/Brindlecot/Prefs", bytes); }
    QString prefsPath() const { return home() + "/.local/share/Brindlecot/Prefs"; }
    Brindlecot* open() {
        w = Brindlecot::instance();
        return w;
    }
    // Which Font menu entries and size menu entries have the check mark.
    QList<int> fontMarks() const {
        QList<int> marked;
        // Walks the Font menu until FontFont(i) returns null.
        for (int i = 0; MenuItem* e = w->FontFont(i); ++i)
            if (e->HasCheckMark()) marked << i;
        return marked;
    }
    QList<int> sizeMarks() const {
        QList<int> marked;
        // The size menu is read as 19 entries.
        for (int i = 0; i < 19; ++i)
            if (w->TBFontSize->Menu()->Child(i)->HasCheckMark()) marked << i;
        return marked;
    }
    Brindlecot* w = nullptr;
};

// The stored font name "gamma" is matched to the installed "Gamma" at index 3. Size row 6 gives 18
// px, and the list's stored 8 shows as 20 px.
TEST_F(PrefsReaderTest, StartUpAppliesTheStoredPreferences) {
    store(PrefsFile::encode(record(700, 1000, 6, "gamma", "Beta", 8)));
    open();
    EXPECT_EQ(w->size(), QSize(1000, 700));
    EXPECT_EQ(w->TextDisplay()->font().pixelSize(), 18);
    EXPECT_EQ(sizeMarks(), QList<int>{6});
    EXPECT_EQ(w->LastFontindex, 6);
    EXPECT_EQ(w->TextDisplay()->font().family(), "Gamma");
    EXPECT_EQ(fontMarks(), QList<int>{3});
    EXPECT_EQ(w->LastFontUsed, 3);
    EXPECT_EQ(w->TesselListBox()->font().family(), "Beta");
    EXPECT_EQ(w->TesselListBox()->font().pixelSize(), 20);
    EXPECT_EQ(PrefsWind::existing(), nullptr);
}

// Each damaged file must leave defaults: Arial marked, a Courier list font, a window of at least
// 900×600 and no message.
TEST_F(PrefsReaderTest, ADamagedFileNeverBreaksTheOpening) {
    const QByteArray whole = PrefsFile::encode(record(700, 1000, 6, "Gamma", "Beta", 8));
    const struct {
        const char* name;
        QByteArray bytes;
        int sizeRow;  // what the fields read whole leave
    } files[] = {
        {"empty", QByteArray(), 2},
        {"three bytes", whole.left(3), 2},
        {"a lying length byte", whole.left(12) + "\xFF" + "abc", 6},
        {"out of range rows", PrefsFile::encode(record(100, 100, 99, "Nowhere", "Nowhere", -1)), 2},
        // Zeros are valid records (size row 0), but not a megabyte of them.
        {"far too large", QByteArray(1024 * 1024, '\0'), 2},
    };
    // Each pass opens a fresh window over its file and deletes it afterwards.
    for (const auto& [name, bytes, sizeRow] : files) {
        store(bytes);
        open();
        EXPECT_EQ(w->TextDisplay()->font().pixelSize(), 12 + sizeRow) << name;
        EXPECT_EQ(sizeMarks(), QList<int>{sizeRow}) << name;
        EXPECT_EQ(fontMarks(), QList<int>{2}) << name;
        EXPECT_EQ(w->TesselListBox()->font().family(), "Courier") << name;
        EXPECT_GE(w->width(), 900) << name;
        EXPECT_GE(w->height(), 600) << name;
        EXPECT_FALSE(w->TBNotes->Enabled()) << name;  // the opening went on after it
        EXPECT_TRUE(dialogs.messages.isEmpty()) << name;
        delete w;
        TestSupport::settle();
    }
}

// The sheet shows the window's current size of 1100×800, not the stored 1000×700.
TEST_F(PrefsReaderTest, PreferencesShowsTheWindowsSizeAndDisablesAdd) {
    store(PrefsFile::encode(record(700, 1000, 2, "Arial", "Arial", 0)));
    open();
    w->resizeByProgram(1100, 800);
    w->TBAdd->setEnabled(true);
    w->Prefs()->choose();
    PrefsWind* p = PrefsWind::existing();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->WidthField()->text(), "1100");
    EXPECT_EQ(p->HeightField()->text(), "800");
    EXPECT_FALSE(w->TBAdd->Enabled());
}

// Choosing a toolbar size with no sheet open creates the sheet hidden. The family stays Beta,
// which the Font menu chose at index 1. Opening the sheet later reuses the same sheet, showing 18.
TEST_F(PrefsReaderTest, AToolbarSizeWithNoSheetOpenKeepsTheFontMenusFamily) {
    open();
    w->TextDisplay()->setText("text");
    w->_FontFont_Action(1);
    w->TBFontSize->Menu()->Child(6)->action()->trigger();
    PrefsWind* p = PrefsWind::existing();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(w->TextDisplay()->font().family(), "Beta");
    EXPECT_EQ(w->TextDisplay()->font().pixelSize(), 18);
    EXPECT_EQ(fontMarks(), QList<int>{1});

    w->_Prefs_Action();
    EXPECT_EQ(PrefsWind::existing(), p);
    EXPECT_EQ(p->FontSize()->currentText(), "18");
    EXPECT_EQ(w->TextDisplay()->font().pixelSize(), 18);
}

// Gamma at index 3 and size row 4 (16 px) are applied, marked and stored. The list font stays
// Arial with 0.
TEST_F(PrefsReaderTest, SaveMovesTheMarksResizesAndStores) {
    open();
    w->_Prefs_Action();
    PrefsWind* p = PrefsWind::existing();
    p->Fonts()->setCurrentIndex(3);
    p->FontSize()->setCurrentIndex(4);
    p->WidthField()->setText("1200");
    p->HeightField()->setText("800");
    p->SaveBtn()->click();
    EXPECT_EQ(w->size(), QSize(1200, 800));
    EXPECT_EQ(fontMarks(), QList<int>{3});
    EXPECT_EQ(w->LastFontUsed, 3);
    EXPECT_EQ(sizeMarks(), QList<int>{4});
    EXPECT_EQ(w->LastFontindex, 4);
    EXPECT_EQ(w->TextDisplay()->font().family(), "Gamma");
    EXPECT_EQ(w->TextDisplay()->font().pixelSize(), 16);
    EXPECT_EQ(readFile(prefsPath()), PrefsFile::encode(record(800, 1200, 4, "Gamma", "Arial", 0)));

    // Default then Save stores the defaults, byte for byte.
    w->_Prefs_Action();
    PrefsWind::existing()->DefaultBtn()->click();
    PrefsWind::existing()->SaveBtn()->click();
    // Default followed by Save must store exactly the default record bytes and move both marks
    // back to row 2.
    const QByteArray expected = defaultRecordBytes();
    EXPECT_EQ(readFile(prefsPath()), expected);
    EXPECT_EQ(fontMarks(), QList<int>{2});
    EXPECT_EQ(sizeMarks(), QList<int>{2});
}

// Cancelling the sheet restores both fonts it previewed and leaves the Font menu mark at Arial.
TEST_F(PrefsReaderTest, ACancelledPreviewLeavesTheFontsAsTheyWere) {
    open();
    w->TextDisplay()->setText("text");
    const QFont text = w->TextDisplay()->font();
    const QFont list = w->TesselListBox()->font();
    w->_Prefs_Action();
    // With no file the sheet's own choices are previewed at once.
    EXPECT_NE(w->TesselListBox()->font(), list);
    PrefsWind::existing()->Fonts()->setCurrentIndex(3);
    PrefsWind::existing()->CancelBTN()->click();
    EXPECT_EQ(w->TextDisplay()->font(), text);
    EXPECT_EQ(w->TesselListBox()->font(), list);
    EXPECT_EQ(fontMarks(), QList<int>{2});
    w->_FontFont_Action(2);
    EXPECT_EQ(w->TextDisplay()->font().family(), "Arial");
    EXPECT_EQ(fontMarks(), QList<int>{2});
    EXPECT_EQ(w->LastFontUsed, 2);
}

// Runs on the machine's real fonts and needs at least two. The sheet's initial font and its
// Default font must equal the index the Font menu has marked.
TEST_F(PrefsReaderTest, TheSheetsDefaultFontIsTheOneTheFontMenuMarks) {
    SystemState::setInstalledFontsForTests(std::nullopt);  // the machine's own fonts
    if (QFontDatabase::families().size() < 2) GTEST_SKIP() << "needs two fonts";
    open();
    const int marked = w->LastFontUsed;
    w->_Prefs_Action();
    PrefsWind* p = PrefsWind::existing();
    EXPECT_EQ(p->Fonts()->currentIndex(), marked);
    EXPECT_EQ(p->BMFonts()->currentIndex(), marked);
    p->Fonts()->setCurrentIndex(marked == 0 ? 1 : 0);
    p->DefaultBtn()->click();
    EXPECT_EQ(p->Fonts()->currentIndex(), marked);
    p->SaveBtn()->click();
    EXPECT_EQ(fontMarks(), QList<int>{marked});
}
