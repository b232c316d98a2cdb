/*
 * Exercises the PrefsWind settings sheet through its accessors against a FakeReaderLink made in
 * SetUp, with four installed fonts. The tests follow the sheet's life: instance() builds it hidden
 * and loads the stored preferences without touching the reader, showSheet applies its choices,
 * each pop-up change is previewed on the reader at once, and only the Save, Cancel and Default
 * buttons act. Save checks the sizes, applies them, marks the menus and writes the file. TearDown
 * deletes any sheet still alive, so each test's instance() builds a new one.
 */
#include "AppTest.h"
#include "FakeReaderLink.h"
#include "Globaly.h"
#include "PrefsFile.h"
#include "PrefsRecordFixture.h"
#include "PrefsWind.h"
#include "ReaderFonts.h"
#include "SystemState.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class PrefsWindTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Arial is row 2 of the installed fonts, so arialEntry and fontEntry are both set to 2 to
        // match.
        SystemState::setInstalledFontsForTests(QStringList{"Alpha", "Beta", "Arial", "Gamma"});
        reader = std::make_unique<FakeReaderLink>();
        reader->arialEntry = 2;
        reader->fontEntry = 2;
    }
    void TearDown() override {
        // The sheet is deleted while the reader's window, its parent, still exists.
        delete PrefsWind::existing();
        reader.reset();
        TestSupport::settle();
        AppTest::TearDown();
    }
    void store(const PrefsRecord& r) { writeFile(".local/share/Brindlecot/Prefs", PrefsFile::encode(r)); }
    QString prefsPath() const { return home() + "/.local/share/Brindlecot/Prefs"; }
    // What a user sees: the four pop-ups' texts.
    static QStringList shown(PrefsWind* p) {
        return {p->Fonts()->currentText(), p->FontSize()->currentText(), p->BMFonts()->currentText(),
                p->BMFontSize()->currentText()};
    }
    void expectReader(const QString& text, int textSize, const QString& list, int listSize) {
        EXPECT_EQ(reader->textFamily(), text);
        EXPECT_EQ(reader->textSize(), textSize);
        EXPECT_EQ(reader->listFamily(), list);
        EXPECT_EQ(reader->listSize(), listSize);
    }
    std::unique_ptr<FakeReaderLink> reader;
};

TEST_F(PrefsWindTest, TheSheetIsBuiltAsLaidOut) {
    PrefsWind* p = PrefsWind::instance();
    EXPECT_EQ(p->windowTitle(), "Settings");
    EXPECT_EQ(p->size(), QSize(600, 413));
    EXPECT_EQ(p->minimumSize(), p->maximumSize());
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->parentWidget(), reader->window);
    EXPECT_FALSE(p->windowFlags() &
                 (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Four font rows follow the installed list; 19 size rows span 12 to 30 px.
    EXPECT_EQ(p->Fonts()->count(), 4);
    EXPECT_EQ(p->BMFonts()->itemText(3), "Gamma");
    EXPECT_EQ(p->FontSize()->count(), 19);
    EXPECT_EQ(p->BMFontSize()->itemText(18), "30");
    EXPECT_EQ(p->AudioFormat_pop()->count(), 6);
    EXPECT_EQ(p->AudioFormat_pop()->itemText(5), ".wav");
    // These controls exist but are hidden and disabled, so the focus order below passes over them.
    for (QWidget* hidden : {static_cast<QWidget*>(p->AudioFormat_pop()), p->Rectangle1(),
                            static_cast<QWidget*>(p->Label1()), static_cast<QWidget*>(p->StaticText6())})
        EXPECT_TRUE(hidden->isHidden() && !hidden->isEnabled()) << hidden->objectName().toStdString();
    for (QPushButton* b : {p->DefaultBtn(), p->CancelBTN(), p->SaveBtn()}) {
        // No button is a default button, so Return in a field presses none of them.
        EXPECT_FALSE(b->isDefault());
        EXPECT_FALSE(b->autoDefault());
    }
    // Focus order.
    QWidget* order[] = {p->Fonts(),   p->FontSize(),   p->WidthField(), p->HeightField(), p->CancelBTN(),
                        p->SaveBtn(), p->DefaultBtn(), p->BMFonts(),    p->BMFontSize()};
    auto nextByTab = [p](QWidget* w) {
        // Steps along the focus chain, skipping what takes no Tab focus, is hidden in the sheet or
        // is disabled, as a Tab press would.
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(p) || !w->isEnabled());
        return w;
    };
    for (size_t i = 1; i < std::size(order); ++i) EXPECT_EQ(nextByTab(order[i - 1]), order[i]) << i;
    EXPECT_EQ(Globaly::Audio_Format, ".aiff");
}

TEST_F(PrefsWindTest, TheSizeFieldsTakeFourDigitsAndNothingElse) {
    PrefsWind* p = PrefsWind::instance();
    p->showSheet();
    for (QLineEdit* field : {p->WidthField(), p->HeightField()}) {
        field->clear();
        // From "-+1a2.3 45678" only digits are kept, and at most four: 1234.
        QTest::keyClicks(field, "-+1a2.3 45678");
        EXPECT_EQ(field->text(), "1234");
    }
}

TEST_F(PrefsWindTest, AHiddenSheetChangesNothingUntilShown) {
    // Stored choices: text row 6 (18 px) and list row 8 (20 px).
    store(record(700, 1000, 6, "Beta", "Gamma", 8));
    PrefsWind* p = PrefsWind::instance();
    EXPECT_EQ(shown(p), (QStringList{"Beta", "18", "Gamma", "20"}));
    EXPECT_EQ(p->HeightField()->text(), "700");
    p->selectFontSizeRow(9);  // the toolbar's size menu
    // The reader keeps the layout's fonts: a hidden sheet applies nothing, not even the row chosen
    // from the size menu.
    expectReader("Arial", 14, "Courier", 12);
    EXPECT_EQ(reader->textFontChanges, 0);

    p->showSheet();
    EXPECT_TRUE(p->isVisible());
    // Showing applies the sheet's choices, including row 9 chosen while hidden: 21 px.
    expectReader("Beta", 21, "Gamma", 20);
    EXPECT_EQ(reader->textFontChanges, 2);  // family and size, once each
}

TEST_F(PrefsWindTest, ChoicesArePreviewedAtOnce) {
    PrefsWind* p = PrefsWind::instance();
    p->showSheet();
    expectReader("Arial", 14, "Arial", 12);  // the sheet's own choices, shown
    p->BMFontSize()->setCurrentIndex(8);
    EXPECT_EQ(reader->listSize(), 20);
    p->BMFontSize()->setCurrentIndex(0);
    EXPECT_EQ(reader->listSize(), 12);
    p->FontSize()->setCurrentIndex(4);
    EXPECT_EQ(reader->textSize(), 16);
    p->Fonts()->setCurrentIndex(3);
    p->BMFonts()->setCurrentIndex(1);
    expectReader("Gamma", 16, "Beta", 12);
    // The preview touches neither the Font menu, the size menu nor the file.
    EXPECT_EQ(reader->fontEntry, 2);
    EXPECT_EQ(reader->sizeEntry, 2);
    EXPECT_FALSE(QFile::exists(prefsPath()));
}

TEST_F(PrefsWindTest, DefaultPutsTheDefaultsInAndStoresNothing) {
    PrefsWind* p = PrefsWind::instance();
    p->showSheet();
    p->WidthField()->setText("1234");
    p->HeightField()->setText("");
    p->Fonts()->setCurrentIndex(0);
    p->FontSize()->setCurrentIndex(10);
    p->BMFonts()->setCurrentIndex(3);
    p->BMFontSize()->setCurrentIndex(5);
    const int before = reader->textFontChanges;
    p->DefaultBtn()->click();
    // Defaults: 900x600, Arial at 14 px for the text and 12 px for the list.
    EXPECT_EQ(p->WidthField()->text(), "900");
    EXPECT_EQ(p->HeightField()->text(), "600");
    EXPECT_EQ(shown(p), (QStringList{"Arial", "14", "Arial", "12"}));
    expectReader("Arial", 14, "Arial", 12);
    EXPECT_EQ(reader->textFontChanges - before, 2);  // no row passed over is previewed
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(QFile::exists(prefsPath()));
}

TEST_F(PrefsWindTest, WithoutAnArialDefaultLeavesTheTextFontOnTheLastRow) {
    reader->arialEntry = -1;
    PrefsWind* p = PrefsWind::instance();
    // With arialEntry at -1, defaultFontNum is 0; after Default the text pop-up still shows Gamma,
    // row 3, and the list pop-up keeps Beta.
    EXPECT_EQ(p->defaultFontNum, 0);
    p->showSheet();
    p->BMFonts()->setCurrentIndex(1);
    p->DefaultBtn()->click();
    EXPECT_EQ(p->Fonts()->currentText(), "Gamma");
    EXPECT_EQ(p->BMFonts()->currentText(), "Beta");
}

// Cancel puts back what the main window showed when the sheet opened: the
// stored preferences as the start applied them, the layout's fonts when
// nothing is stored, or fonts chosen from the menus since the start.
TEST_F(PrefsWindTest, CancelPutsBackWhatTheMainWindowShowedAndCloses) {
    struct Case {
        const char* name;
        bool stored;
        QString text;
        int textSize;
        QString list;
        int listSize;
    };
    const Case cases[] = {
        {"the stored preferences", true, "Beta", 18, "Gamma", 20},
        {"nothing stored", false, "Arial", 14, "Courier", 12},
        {"chosen since the start", true, "Alpha", 16, "Courier", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(prefsPath());
        if (c.stored) store(record(700, 1000, 6, "Beta", "Gamma", 8));
        ReaderFonts::setTextFamily(reader.get(), c.text);
        ReaderFonts::setTextSize(reader.get(), c.textSize);
        ReaderFonts::setListFamily(reader.get(), c.list);
        ReaderFonts::setListSize(reader.get(), c.listSize);
        // A window size unlike the stored 1000x700 shows that Cancel leaves the window size alone.
        reader->window->resize(1100, 800);

        PrefsWind* p = PrefsWind::instance();
        p->showSheet();
        p->Fonts()->setCurrentIndex(3);
        p->FontSize()->setCurrentIndex(18);
        p->BMFonts()->setCurrentIndex(1);
        p->BMFontSize()->setCurrentIndex(18);
        // The preview has put all four choices on the reader before Cancel is pressed.
        expectReader("Gamma", 30, "Beta", 30);
        p->CancelBTN()->click();
        expectReader(c.text, c.textSize, c.list, c.listSize);
        // Cancel marks no Font or size menu entry.
        EXPECT_EQ(reader->fontEntry, 2);
        EXPECT_EQ(reader->sizeEntry, 2);
        EXPECT_EQ(reader->window->size(), QSize(1100, 800));
        TestSupport::settle();
        // The sheet is gone once deferred work has run, so the next case builds a new one.
        EXPECT_EQ(PrefsWind::existing(), nullptr);
    }
}

TEST_F(PrefsWindTest, AStoredNameNoRowBearsFallsBackToTheArialRow) {
    // Neither "Nowhere" nor the empty list name matches an installed font, so both pop-ups fall
    // back to Arial's row 2.
    store(record(600, 900, 2, "Nowhere", "", 0));
    PrefsWind* p = PrefsWind::instance();
    EXPECT_EQ(p->Fonts()->currentIndex(), 2);
    EXPECT_EQ(p->BMFonts()->currentIndex(), 2);
    // Letter case does not matter; rows outside 0-18 are skipped.
    store(record(600, 900, 40, "gamma", "BETA", -3));
    p->GetPrefs();
    // Size rows 40 and -3 are skipped, so the size pop-ups keep 14 and 12.
    EXPECT_EQ(shown(p), (QStringList{"Gamma", "14", "Beta", "12"}));
}

TEST_F(PrefsWindTest, OnlyTheButtonsCloseTheSheet) {
    PrefsWind* p = PrefsWind::instance();
    p->showSheet();
    // Escape, Return in a field and close() are all refused.
    QTest::keyClick(p, Qt::Key_Escape);
    QTest::keyClick(p->WidthField(), Qt::Key_Return);
    EXPECT_FALSE(p->close());
    TestSupport::settle();
    ASSERT_EQ(PrefsWind::existing(), p);
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(QFile::exists(prefsPath()));
}

TEST_F(PrefsWindTest, SaveChecksTheSizesInOrder) {
    // An empty field gives the general message; otherwise width is checked before height, so
    // 899x599 reports only the width.
    const struct {
        const char* width;
        const char* height;
        const char* message;
    } cases[] = {
        {"899", "", "Please set valid height and width values."},
        {"", "700", "Please set valid height and width values."},
        {"899", "599", "Width can be no less than 900."},
        {"900", "599", "Height can be no less than 600."},
    };
    PrefsWind* p = PrefsWind::instance();
    p->showSheet();
    for (const auto& c : cases) {
        dialogs.messages.clear();
        p->WidthField()->setText(c.width);
        p->HeightField()->setText(c.height);
        p->SaveBtn()->click();
        EXPECT_EQ(dialogs.messages, QStringList{c.message}) << c.width << "x" << c.height;
        EXPECT_TRUE(p->isVisible());
    }
    // A refused Save applies nothing and writes nothing.
    EXPECT_EQ(reader->window->size(), QSize(1000, 700));
    EXPECT_EQ(reader->sizeEntry, 2);
    EXPECT_FALSE(QFile::exists(prefsPath()));
}

TEST_F(PrefsWindTest, SaveAppliesMarksStoresAndCloses) {
    PrefsWind* p = PrefsWind::instance();
    p->showSheet();
    // 9999 is taken as it is; no upper bound is checked.
    p->WidthField()->setText("9999");
    p->HeightField()->setText("9999");
    p->FontSize()->setCurrentIndex(4);
    p->Fonts()->setCurrentIndex(1);
    p->BMFonts()->setCurrentIndex(3);
    p->BMFontSize()->setCurrentIndex(18);
    p->SaveBtn()->click();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(reader->window->size(), QSize(9999, 9999));
    EXPECT_EQ(reader->sizeEntry, 4);
    EXPECT_EQ(reader->fontEntry, 1);
    // Font row 1 is Beta and list font row 3 is Gamma, stored with height, width, size row 4 and
    // list row 18.
    EXPECT_EQ(readFile(prefsPath()), PrefsFile::encode(record(9999, 9999, 4, "Beta", "Gamma", 18)));
    TestSupport::settle();
    EXPECT_EQ(PrefsWind::existing(), nullptr);
}

TEST_F(PrefsWindTest, SaveThatCannotStoreSaysSoAndStillCloses) {
    writeFile(".local/share/Brindlecot", "a file in the folder's place");
    PrefsWind* p = PrefsWind::instance();
    p->showSheet();
    p->SaveBtn()->click();
    EXPECT_EQ(dialogs.messages, QStringList{"Unable to save settings. "});
    // The sizes are applied even though storing failed.
    EXPECT_EQ(reader->window->size(), QSize(900, 600));
    TestSupport::settle();
    EXPECT_EQ(PrefsWind::existing(), nullptr);
}
