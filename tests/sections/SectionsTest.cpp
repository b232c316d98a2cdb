/*
 * Checks the Sections object that keeps a reader's named sections, each a list row with a name and
 * a line number, saved to a .brc file in the program's Sections folder under Documents and read
 * back into the list. SetUp builds a new FakeReaderLink and a Sections over it and binds both to
 * the list helpers through useReader. Each test then drives Sections through its public calls and
 * watches the list, the document's CheckForSave flag, Globaly's flags, the toolbar buttons and the
 * dialogs. Tests cover the file's layout and name, missing or damaged files, failed writes, adding
 * sections and the name sheet.
 */
#include "AppTest.h"
#include "FakeReaderLink.h"
#include "Globaly.h"
#include "ListBox.h"
#include "SectionListHelpers.h"
#include "SectionWin.h"
#include "Sections.h"
#include "SystemState.h"
#include "Toolbar.h"
#include "subTextArea.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <functional>

// The section list's logic and file, against a stand-in for the main window.
class SectionsTest : public AppTest, protected SectionListHelpers {
protected:
    // useReader runs only after both objects exist, since it is handed references to them.
    void SetUp() override {
        AppTest::SetUp();
        link = std::make_unique<FakeReaderLink>();
        sections_ = std::make_unique<Sections>(*link);
        useReader(*link, *sections_);
    }
    // Sections is destroyed before the link it refers to, and the link is released only after
    // AppTest::TearDown has deleted the leftover windows.
    void TearDown() override {
        sections_.reset();
        AppTest::TearDown();
        link.reset();
    }
    Sections& sections() { return *sections_; }
    DesktopToolbarButton* TBSave() const { return link->button("TBSave"); }
    DesktopToolbarButton* TBAdd() const { return link->button("TBAdd"); }
    DesktopToolbarButton* TBDelete() const { return link->button("TBDelete"); }
    // Full path of a sections file inside the temporary HOME that AppTest sets up, e.g. "doc.brc"
    // gives HOME/Documents/<program>/Sections/doc.brc.
    QString sectionsFile(const QString& name) const { return home() + "/Documents/Brindlecot/Sections/" + name; }

    std::unique_ptr<FakeReaderLink> link;
    std::unique_ptr<Sections> sections_;
};

// --- The sections file -------------------------------------------------------

TEST_F(SectionsTest, SavedFileHasTheExactLayoutAndReadsBack) {
    // A 255-character ASCII name fills the one-byte length exactly; the other name has five
    // characters but nine UTF-8 bytes, so its length byte counts bytes, not characters.
    const QString longName(255, 'x');
    const QString other = QString::fromUtf8("Été ☃");
    link->document().FileName = "book.txt";
    setRows({{"", 0}, {longName, 1000000}, {other, 7}});
    // Every unsaved marker is set, so the checks below show that a successful save clears all of
    // them.
    link->document().CheckForSave = true;
    Globaly::bookmarkchange = true;
    TBSave()->setEnabled(true);

    ASSERT_TRUE(sections().SaveSections());
    // Layout: a big-endian Int32 holding the last row index (three rows give 2), then for each row
    // a length byte, that many UTF-8 bytes and a big-endian Int32 line; the empty first name is a
    // lone zero byte.
    const QByteArray expected = QByteArray::fromHex("00000002") + QByteArray::fromHex("00") +
                                QByteArray::fromHex("00000000") + QByteArray(1, char(255)) + longName.toUtf8() +
                                QByteArray::fromHex("000f4240") + QByteArray(1, char(other.toUtf8().size())) +
                                other.toUtf8() + QByteArray::fromHex("00000007");
    EXPECT_EQ(readFile(sectionsFile("book.brc")), expected);
    EXPECT_FALSE(link->document().CheckForSave);
    EXPECT_FALSE(Globaly::bookmarkchange);
    EXPECT_FALSE(TBSave()->Enabled());
    EXPECT_FALSE(link->bar->isVisible());

    // The list is emptied and disabled first, which shows that LoadSections both refills it and
    // enables it again.
    list->RemoveAllRows();
    list->setEnabled(false);
    sections().LoadSections();
    EXPECT_EQ(rows(), (Rows{{"", 0}, {longName, 1000000}, {other, 7}}));
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(SectionsTest, LongNameIsCutAtACharacterBoundaryOnlyInTheFile) {
    const QString name(128, QChar(0xE9));  // 256 bytes of UTF-8
    link->document().FileName = "a.txt";
    setRows({{name, 3}});
    // The file keeps at most 255 bytes per name. Cutting at byte 255 would split the 128th é, so
    // only 254 bytes (127 characters) are written, while the list row keeps all 128.
    ASSERT_TRUE(sections().SaveSections());
    EXPECT_EQ(list->CellTextAt(0), name);
    list->RemoveAllRows();
    sections().LoadSections();
    EXPECT_EQ(rows(), (Rows{{QString(127, QChar(0xE9)), 3}}));
}

TEST_F(SectionsTest, DocumentsSharingABaseNameShareAFile) {
    // The file is named after the part of the document name before its first dot, plus .brc:
    // a.b.rtf gives a.brc, a name with no dot is kept whole, and an empty name or one that starts
    // with a dot gives just .brc.
    const std::pair<const char*, const char*> cases[] = {
        {"a.txt", "a.brc"}, {"a.b.rtf", "a.brc"}, {"README", "README.brc"}, {"", ".brc"}, {".x", ".brc"}};
    for (const auto& [file, brc] : cases) {
        link->document().FileName = file;
        setRows({{file, 1}});
        ASSERT_TRUE(sections().SaveSections()) << file;
        EXPECT_EQ(sections().sectionsFilePath(), sectionsFile(brc)) << file;
        EXPECT_TRUE(QFileInfo::exists(sectionsFile(brc))) << file;
    }
    // a.b.rtf wrote over a.txt's file; reading back by a.txt finds it.
    link->document().FileName = "a.txt";
    list->RemoveAllRows();
    sections().LoadSections();
    EXPECT_EQ(rows(), (Rows{{"a.b.rtf", 1}}));
}

TEST_F(SectionsTest, MissingFoldersAndFilesLoadNothingAndCreateNothing) {
    const QString brindlecot = home() + "/Documents/Brindlecot";
    struct Case {
        const char* name;
        QStringList folders;
        bool enabled;
    };
    // LoadSections never creates a folder. With no program folder the list stays disabled; once
    // that folder exists the list is enabled, even when no file is found.
    const Case cases[] = {
        {"no Brindlecot folder", {}, false},
        {"no Sections folder", {brindlecot}, true},
        {"no file", {brindlecot + "/Sections"}, true},
    };
    for (const Case& c : cases) {
        // Each case starts with no program folder at all; Documents itself is left from
        // AppTest::SetUp.
        QDir(brindlecot).removeRecursively();
        for (const QString& f : c.folders) QDir().mkpath(f);
        list->setEnabled(false);
        link->document().FileName = "doc.txt";
        sections().LoadSections();
        EXPECT_EQ(list->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(list->RowCount(), 0) << c.name;
        EXPECT_EQ(QDir(brindlecot).exists(), !c.folders.isEmpty()) << c.name;
        EXPECT_EQ(QFileInfo::exists(brindlecot + "/Sections"),
                  c.folders.size() == 1 && c.folders[0].endsWith("Sections"))
            << c.name;
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(SectionsTest, DamagedFilesKeepTheWholeRowsAndNeverTrustTheCount) {
    const QByteArray one = QByteArray::fromHex("036f6e6500000005");  // "one", line 5
    struct Case {
        const char* name;
        QByteArray bytes;
        Rows expected;
    };
    // The leading Int32 is read as the last index, so at most that many rows plus one are read,
    // and reading stops earlier at the end of the data. A row that is cut short is dropped whole.
    // -1 reads nothing, 0x7fffffff with one row reads just that row, and 0 ignores a second row.
    const Case cases[] = {
        {"last index -1", QByteArray::fromHex("ffffffff") + one, {}},
        {"empty file", QByteArray(), {}},
        {"truncated in the second row",
         QByteArray::fromHex("00000001") + one + QByteArray::fromHex("0574"),
         {{"one", 5}}},
        {"line cut short", QByteArray::fromHex("00000000") + one.left(6), {}},
        {"huge count", QByteArray::fromHex("7fffffff") + one, {{"one", 5}}},
        {"more rows than counted", QByteArray::fromHex("00000000") + one + one, {{"one", 5}}},
    };
    for (const Case& c : cases) {
        writeFile("Documents/Brindlecot/Sections/doc.brc", c.bytes);
        list->RemoveAllRows();
        list->setEnabled(false);
        link->document().FileName = "doc.txt";
        sections().LoadSections();
        EXPECT_EQ(rows(), c.expected) << c.name;
        EXPECT_TRUE(list->isEnabled()) << c.name;
        // Loading never rewrites or repairs the file, whatever it holds.
        EXPECT_EQ(readFile(sectionsFile("doc.brc")), c.bytes) << c.name;
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(SectionsTest, UnreadableFileIsReportedByName) {
    QDir().mkpath(sectionsFile("doc.brc"));  // a folder where the file should be
    link->document().FileName = "doc.txt";
    sections().LoadSections();
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The single message names the full path. The failure leaves the list empty but enabled and
    // does not ask the app to quit.
    EXPECT_TRUE(dialogs.messages[0].contains(sectionsFile("doc.brc")));
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(SystemState::quitRequested());
}

TEST_F(SectionsTest, FailedWriteKeepsTheOldFileAndTheDocumentUnsaved) {
    QDir().mkpath(sectionsFile("doc.brc"));  // cannot be replaced by a file
    link->document().FileName = "doc.txt";
    setRows({{"s", 1}});
    link->document().CheckForSave = true;
    Globaly::bookmarkchange = true;
    TBSave()->setEnabled(true);
    // SaveSections reports the failure by returning false, and every unsaved marker set above
    // stays set.
    EXPECT_FALSE(sections().SaveSections());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(sectionsFile("doc.brc")));
    EXPECT_TRUE(link->document().CheckForSave);
    EXPECT_TRUE(Globaly::bookmarkchange);
    EXPECT_TRUE(TBSave()->Enabled());
    EXPECT_FALSE(link->bar->isVisible());
    EXPECT_TRUE(QFileInfo(sectionsFile("doc.brc")).isDir());
}

TEST_F(SectionsTest, EmptyListWritesNothingUnlessTheUserDeletedEverySection) {
    // A one-row file in the layout checked above.
    const QByteArray old = QByteArray::fromHex("00000000") + QByteArray::fromHex("016100000001");
    writeFile("Documents/Brindlecot/Sections/doc.brc", old);
    link->document().FileName = "doc.txt";
    sections().LoadSections();
    ASSERT_EQ(list->RowCount(), 1);

    // An emptied reader (a new page, a document opened meanwhile) keeps the file.
    list->RemoveAllRows();
    link->document().CheckForSave = true;
    // Saving an empty list returns true but leaves both the old file and the document's save flag
    // as they were.
    EXPECT_TRUE(sections().SaveSections());
    EXPECT_EQ(readFile(sectionsFile("doc.brc")), old);
    EXPECT_TRUE(link->document().CheckForSave);

    // Delete All, save, reopen: the sections stay deleted.
    sections().LoadSections();
    list->setSelectedRowIndex(0);
    // deleteAllSections, unlike RemoveAllRows above, marks the list as emptied on purpose, so a
    // later save of the empty list acts on the file; it also disables Delete.
    sections().deleteAllSections(list);
    EXPECT_FALSE(TBDelete()->Enabled());
    // Another nameless page emptied meanwhile does not remove this file...
    link->document().FileName = "";
    // With an empty FileName the save is aimed at .brc, not doc.brc, so doc.brc has to survive.
    EXPECT_TRUE(sections().SaveSections());
    EXPECT_TRUE(QFileInfo::exists(sectionsFile("doc.brc")));
    // ...the document's own save does.
    link->document().FileName = "doc.txt";
    // Saved under the document's own name, the emptied list removes doc.brc instead of writing an
    // empty file, and clears every unsaved marker.
    EXPECT_TRUE(sections().SaveSections());
    EXPECT_FALSE(QFileInfo::exists(sectionsFile("doc.brc")));
    EXPECT_FALSE(link->document().CheckForSave);
    EXPECT_FALSE(Globaly::bookmarkchange);
    EXPECT_FALSE(TBSave()->Enabled());
    sections().LoadSections();
    EXPECT_EQ(list->RowCount(), 0);
}

// --- Adding ------------------------------------------------------------------

// Through the sheet the section takes the name typed there (the selection
// is offered); automatically it takes the selection itself. The line is the
// selection start's, or the one after its first character.
TEST_F(SectionsTest, AddingStoresTheNameAndLineAndMarksTheListChanged) {
    // act adds the section, asks says whether the name sheet must run, line is the expected line,
    // and addStaysEnabled says whether TBAdd stays enabled afterwards.
    struct Case {
        const char* name;
        std::function<void(Sections&)> act;
        bool asks;
        qint64 line;
        bool addStaysEnabled;
    };
    const Case cases[] = {
        {"the sheet", [](Sections& s) { s.AddBookMark(); }, true, 0, true},
        {"the Bookmark item", [](Sections& s) { EXPECT_FALSE(s._Bookmark_Action()); }, true, 0, true},
        {"the sheet, the line after the start", [](Sections& s) { s.askAndAddSection(true); }, true, 1, false},
        {"Auto Bookmark", [](Sections& s) { EXPECT_TRUE(s._AutoBookmark_Action()); }, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t->setText("first line\nsecond line\nthird");
        select(10, 17);
        list->RemoveAllRows();
        list->setEnabled(false);
        clearFlags();
        TBAdd()->setEnabled(true);
        // Ok starts true, so the test can see that every path leaves it false.
        Globaly::Ok = true;
        dialogs.modalsRun.clear();
        QString offered;
        if (c.asks) {
            // Ok is pressed without typing, so the stored name also shows what text the sheet was
            // offered.
            dialogs.pressInNextModal("Okbutton",
                                     [&](QDialog* d) { offered = qobject_cast<SectionWin*>(d)->Name()->text(); });
        }
        c.act(sections());
        EXPECT_EQ(dialogs.modalsRun.size(), c.asks ? 1 : 0);
        EXPECT_EQ(offered, c.asks ? "\nsecond" : "");
        EXPECT_EQ(rows(), (Rows{{"\nsecond", c.line}}));
        EXPECT_TRUE(link->document().CheckForSave);
        EXPECT_TRUE(Globaly::bookmarkchange);
        EXPECT_TRUE(TBSave()->Enabled());
        EXPECT_TRUE(list->isEnabled());
        EXPECT_FALSE(Globaly::Ok);
        // Of the four paths, only askAndAddSection(true) leaves TBAdd disabled.
        EXPECT_EQ(TBAdd()->Enabled(), c.addStaysEnabled);
    }
}

TEST_F(SectionsTest, CancelledSheetAndBlankAutoBookmarkAddNothing) {
    t->setText("some text   here");
    select(9, 12);  // blanks only
    clearFlags();
    dialogs.pressInNextModal("CancelButton");
    // Cancel leaves MarkerName empty, so nothing is added.
    sections().AddBookMark();
    EXPECT_EQ(dialogs.modalsRun, QStringList{"SectionWin"});
    EXPECT_TRUE(Globaly::MarkerName.isEmpty());
    const int beeps = SystemState::beepCount();
    // A blank selection makes Auto Bookmark beep once and add nothing, although it still returns
    // true.
    EXPECT_TRUE(sections()._AutoBookmark_Action());
    EXPECT_EQ(SystemState::beepCount(), beeps + 1);
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_FALSE(link->document().CheckForSave);
    EXPECT_FALSE(Globaly::bookmarkchange);
    EXPECT_FALSE(TBSave()->Enabled());
}

// --- The sheet ---------------------------------------------------------------

TEST_F(SectionsTest, SheetAnswersThroughOkCancelAndReturnButNotEscape) {
    struct Case {
        const char* name;
        std::function<void(SectionWin*)> answer;
        bool ok;
        QString marker;
    };
    const Case cases[] = {
        {"Ok keeps blanks", [](SectionWin* s) { s->Okbutton()->click(); }, true, "  "},
        {"Return presses Ok",
         [](SectionWin* s) {
             s->Name()->setFocus();
             QTest::keyClick(s->Name(), Qt::Key_Return);
         },
         true, "  "},
        {"Escape does nothing, then Cancel",
         [](SectionWin* s) {
             QTest::keyClick(s->Name(), Qt::Key_Escape);
             EXPECT_TRUE(s->isVisible());
             s->CancelButton()->click();
         },
         false, ""},
    };
    for (const Case& c : cases) {
        // Ok and MarkerName start opposite to the expected result, so each check can pass only if
        // the answer set them.
        Globaly::Ok = !c.ok;
        Globaly::MarkerName = "previous";
        SectionWin* sheet = SectionWin::instance();
        EXPECT_FALSE(sheet->isVisible());
        // Ok keeps these two blanks unchanged; Cancel empties MarkerName instead.
        sheet->Name()->setText("  ");
        dialogs.modalsRun.clear();
        dialogs.inNextModal([&c](QDialog* d) { c.answer(qobject_cast<SectionWin*>(d)); });
        // After the modal run the sheet is gone (existing() is null); settle then handles its
        // deferred deletion before the next case asks for a new instance.
        Dialogs::instance().runModal(sheet);
        EXPECT_EQ(dialogs.modalsRun, QStringList{"SectionWin"}) << c.name;
        EXPECT_EQ(Globaly::Ok, c.ok) << c.name;
        EXPECT_EQ(Globaly::MarkerName, c.marker) << c.name;
        EXPECT_EQ(SectionWin::existing(), nullptr) << c.name;
        TestSupport::settle();
    }
}

TEST_F(SectionsTest, SheetSelectsItsWholeTextOnFocusAndHasItsLayout) {
    SectionWin* sheet = SectionWin::instance();
    EXPECT_EQ(sheet->size(), QSize(421, 135));
    EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8("Brindlecot ™"));
    EXPECT_FALSE(sheet->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(sheet->Okbutton()->isDefault());
    EXPECT_FALSE(sheet->CancelButton()->isDefault());
    EXPECT_EQ(sheet->StaticText1()->text(), "Enter a section name:");
    sheet->Name()->setText("chapter one");
    sheet->Name()->setCursorPosition(3);
    // Name_FocusReceived selects the whole text, wherever the cursor was.
    sheet->Name_FocusReceived();
    EXPECT_EQ(sheet->Name()->selectedText(), "chapter one");
    // The sheet cannot be closed except through its buttons.
    sheet->close();
    EXPECT_EQ(SectionWin::existing(), sheet);
}
