#include "Globaly.h"
#include "ListBox.h"
#include "MenuModel.h"
#include "ReaderFixture.h"
#include "SectionWin.h"
#include "SystemState.h"
#include "Toolbar.h"
#include "Toolbar1.h"
#include "subTextArea.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <functional>

namespace {
using Rows = QList<std::pair<QString, qint64>>;

// Answers the next section-name sheet with Ok, noting the name it offered.
void pressOkInNextSheet(FakeDialogs& dialogs, QStringList* offered = nullptr) {
    dialogs.pressInNextModal("Okbutton", [offered](QDialog* d) {
        if (offered) *offered << qobject_cast<SectionWin*>(d)->Name()->text();
    });
}
}  // namespace

class SectionsTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        t = w->TextDisplay();
        list = w->TesselListBox();
    }
    QString sectionsFile(const QString& name) const { return home() + "/Documents/Brindlecot/Sections/" + name; }
    void setRows(const Rows& rows) {
        list->RemoveAllRows();
        for (const auto& [name, line] : rows) w->sections().PutBackSectionRows({{name, line}});
    }
    Rows rows() const {
        Rows out;
        for (int i = 0; i < list->RowCount(); ++i) out.append({list->CellTextAt(i), list->CellTagAt(i).toLongLong()});
        return out;
    }
    void select(int anchor, int position) {
        QTextCursor c = t->textCursor();
        c.setPosition(anchor);
        c.setPosition(position, QTextCursor::KeepAnchor);
        t->setTextCursor(c);
    }
    void clearFlags() {
        w->document().CheckForSave = false;
        Globaly::bookmarkchange = false;
        w->TBSave->setEnabled(false);
        w->TBAdd->setEnabled(false);
        w->TBDelete->setEnabled(false);
    }

    subTextArea* t = nullptr;
    DesktopListBox* list = nullptr;
};

// --- The sections file -------------------------------------------------------

TEST_F(SectionsTest, SavedFileHasTheExactLayoutAndReadsBack) {
    const QString longName(255, 'x');
    const QString other = QString::fromUtf8("Été ☃");
    w->document().FileName = "book.txt";
    setRows({{"", 0}, {longName, 1000000}, {other, 7}});
    w->document().CheckForSave = true;
    Globaly::bookmarkchange = true;
    w->TBSave->setEnabled(true);

    ASSERT_TRUE(w->sections().SaveSections());
    const QByteArray expected = QByteArray::fromHex("00000002") + QByteArray::fromHex("00") +
                                QByteArray::fromHex("00000000") + QByteArray(1, char(255)) + longName.toUtf8() +
                                QByteArray::fromHex("000f4240") + QByteArray(1, char(other.toUtf8().size())) +
                                other.toUtf8() + QByteArray::fromHex("00000007");
    EXPECT_EQ(readFile(sectionsFile("book.brc")), expected);
    EXPECT_FALSE(w->document().CheckForSave);
    EXPECT_FALSE(Globaly::bookmarkchange);
    EXPECT_FALSE(w->TBSave->Enabled());
    EXPECT_FALSE(w->ProgressBar1()->isVisible());

    list->RemoveAllRows();
    list->setEnabled(false);
    w->sections().LoadSections();
    EXPECT_EQ(rows(), (Rows{{"", 0}, {longName, 1000000}, {other, 7}}));
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(SectionsTest, LongNameIsCutAtACharacterBoundaryOnlyInTheFile) {
    const QString name(128, QChar(0xE9));  // 256 bytes of UTF-8
    w->document().FileName = "a.txt";
    setRows({{name, 3}});
    ASSERT_TRUE(w->sections().SaveSections());
    EXPECT_EQ(list->CellTextAt(0), name);
    list->RemoveAllRows();
    w->sections().LoadSections();
    EXPECT_EQ(rows(), (Rows{{QString(127, QChar(0xE9)), 3}}));
}

TEST_F(SectionsTest, DocumentsSharingABaseNameShareAFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.txt", "a.brc"}, {"a.b.rtf", "a.brc"}, {"README", "README.brc"}, {"", ".brc"}, {".x", ".brc"}};
    for (const auto& [file, brc] : cases) {
        w->document().FileName = file;
        setRows({{file, 1}});
        ASSERT_TRUE(w->sections().SaveSections()) << file;
        EXPECT_EQ(w->sections().sectionsFilePath(), sectionsFile(brc)) << file;
        EXPECT_TRUE(QFileInfo::exists(sectionsFile(brc))) << file;
    }
    // a.b.rtf wrote over a.txt's file; reading back by a.txt finds it.
    w->document().FileName = "a.txt";
    list->RemoveAllRows();
    w->sections().LoadSections();
    EXPECT_EQ(rows(), (Rows{{"a.b.rtf", 1}}));
}

TEST_F(SectionsTest, MissingFoldersAndFilesLoadNothingAndCreateNothing) {
    const QString brindlecot = home() + "/Documents/Brindlecot";
    struct Case {
        const char* name;
        QStringList folders;
        bool enabled;
    };
    const Case cases[] = {
        {"no Brindlecot folder", {}, false},
        {"no Sections folder", {brindlecot}, true},
        {"no file", {brindlecot + "/Sections"}, true},
    };
    for (const Case& c : cases) {
        QDir(brindlecot).removeRecursively();
        for (const QString& f : c.folders) QDir().mkpath(f);
        list->setEnabled(false);
        w->document().FileName = "doc.txt";
        w->sections().LoadSections();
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
        w->document().FileName = "doc.txt";
        w->sections().LoadSections();
        EXPECT_EQ(rows(), c.expected) << c.name;
        EXPECT_TRUE(list->isEnabled()) << c.name;
        EXPECT_EQ(readFile(sectionsFile("doc.brc")), c.bytes) << c.name;
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(SectionsTest, UnreadableFileIsReportedByName) {
    QDir().mkpath(sectionsFile("doc.brc"));  // a folder where the file should be
    w->document().FileName = "doc.txt";
    w->sections().LoadSections();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(sectionsFile("doc.brc")));
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(SystemState::quitRequested());
}

TEST_F(SectionsTest, FailedWriteKeepsTheOldFileAndTheDocumentUnsaved) {
    QDir().mkpath(sectionsFile("doc.brc"));  // cannot be replaced by a file
    w->document().FileName = "doc.txt";
    setRows({{"s", 1}});
    w->document().CheckForSave = true;
    Globaly::bookmarkchange = true;
    w->TBSave->setEnabled(true);
    EXPECT_FALSE(w->sections().SaveSections());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(sectionsFile("doc.brc")));
    EXPECT_TRUE(w->document().CheckForSave);
    EXPECT_TRUE(Globaly::bookmarkchange);
    EXPECT_TRUE(w->TBSave->Enabled());
    EXPECT_FALSE(w->ProgressBar1()->isVisible());
    EXPECT_TRUE(QFileInfo(sectionsFile("doc.brc")).isDir());
}

TEST_F(SectionsTest, EmptyListWritesNothingUnlessTheUserDeletedEverySection) {
    const QByteArray old = QByteArray::fromHex("00000000") + QByteArray::fromHex("016100000001");
    writeFile("Documents/Brindlecot/Sections/doc.brc", old);
    w->document().FileName = "doc.txt";
    w->sections().LoadSections();
    ASSERT_EQ(list->RowCount(), 1);

    // An emptied reader (a new page, a document opened meanwhile) keeps the file.
    list->RemoveAllRows();
    w->document().CheckForSave = true;
    EXPECT_TRUE(w->sections().SaveSections());
    EXPECT_EQ(readFile(sectionsFile("doc.brc")), old);
    EXPECT_TRUE(w->document().CheckForSave);

    // Delete All, save, reopen: the sections stay deleted.
    w->sections().LoadSections();
    list->setSelectedRowIndex(0);
    MenuItem deleteAll;
    deleteAll.setText("Delete All");
    w->TesselListBox_ContextualMenuItemSelected(list, &deleteAll);
    EXPECT_FALSE(w->TBDelete->Enabled());
    // Another nameless page emptied meanwhile does not remove this file...
    w->document().FileName = "";
    EXPECT_TRUE(w->sections().SaveSections());
    EXPECT_TRUE(QFileInfo::exists(sectionsFile("doc.brc")));
    // ...the document's own save does.
    w->document().FileName = "doc.txt";
    EXPECT_TRUE(w->sections().SaveSections());
    EXPECT_FALSE(QFileInfo::exists(sectionsFile("doc.brc")));
    EXPECT_FALSE(w->document().CheckForSave);
    EXPECT_FALSE(Globaly::bookmarkchange);
    EXPECT_FALSE(w->TBSave->Enabled());
    w->sections().LoadSections();
    EXPECT_EQ(list->RowCount(), 0);
}

// --- Adding ------------------------------------------------------------------

TEST_F(SectionsTest, EveryWayOfAddingStoresItsNameAndLineAndMarksTheListChanged) {
    // "first line\n" ends at 10; the selection "\nsecond" starts on line 0,
    // the position after its start lies on line 1.
    struct Case {
        const char* name;
        std::function<void(Brindlecot*)> act;
        QString expectedName;
        qint64 expectedLine;
        int sheets;
        int tbAddAfter;  // -1: the sheet took the focus from the text, which decides
    };
    auto contextItem = [](const char* text) {
        return [text](Brindlecot* w) {
            MenuItem item;
            item.setText(text);
            w->TextDisplay_ContextualMenuItemSelected(w->TextDisplay(), &item);
        };
    };
    const Case cases[] = {
        {"toolbar Add", [](Brindlecot* w) { w->BCToolbar()->press(w->TBAdd); }, "\nsecond", 0, 1, -1},
        {"menu Bookmark", [](Brindlecot* w) { w->Bookmark()->choose(); }, "\nsecond", 0, 1, -1},
        {"menu Auto Bookmark", [](Brindlecot* w) { w->AutoBookmark()->choose(); }, "\nsecond", 1, 0, 1},
        {"context Add", contextItem("add"), "\nsecond", 0, 1, 0},
        {"context Auto Add", contextItem("Auto Add"), "\nsecond", 2, 0, 1},
    };
    for (const Case& c : cases) {
        t->setText("first line\nsecond line\nthird");
        select(10, 17);
        list->RemoveAllRows();
        list->setEnabled(false);
        clearFlags();
        w->TBAdd->setEnabled(true);
        w->Insert_Point = 24;  // in "third", line 2
        Globaly::Ok = true;
        dialogs.modalsRun.clear();
        QStringList offered;
        if (c.sheets) pressOkInNextSheet(dialogs, &offered);
        c.act(w);
        EXPECT_EQ(dialogs.modalsRun.count("SectionWin"), c.sheets) << c.name;
        if (c.sheets) {
            EXPECT_EQ(offered, QStringList{"\nsecond"}) << c.name;
        }
        EXPECT_EQ(rows(), (Rows{{c.expectedName, c.expectedLine}})) << c.name;
        EXPECT_TRUE(w->document().CheckForSave) << c.name;
        EXPECT_TRUE(Globaly::bookmarkchange) << c.name;
        EXPECT_TRUE(w->TBSave->Enabled()) << c.name;
        EXPECT_TRUE(list->isEnabled()) << c.name;
        EXPECT_FALSE(Globaly::Ok) << c.name;
        if (c.tbAddAfter >= 0) {
            EXPECT_EQ(w->TBAdd->Enabled(), c.tbAddAfter == 1) << c.name;
        }
    }
}

TEST_F(SectionsTest, OptionSelectionAsksOnceAndStoresTheLineAfterTheStart) {
    t->setText("first line\nsecond line\nthird");
    SystemState::forceModifiers(Qt::AltModifier);
    pressOkInNextSheet(dialogs);
    select(10, 17);
    EXPECT_EQ(dialogs.modalsRun, QStringList{"SectionWin"});
    EXPECT_EQ(rows(), (Rows{{"\nsecond", 1}}));
    EXPECT_FALSE(w->TBAdd->Enabled());
    EXPECT_TRUE(Globaly::bookmarkchange);
    // An Option-click that only moves the caret asks too, with an empty name.
    QStringList offered;
    pressOkInNextSheet(dialogs, &offered);
    select(3, 3);
    EXPECT_EQ(dialogs.modalsRun.size(), 2);
    EXPECT_EQ(offered, QStringList{""});
    EXPECT_EQ(list->RowCount(), 2);
    EXPECT_EQ(list->CellTextAt(1), "");
}

TEST_F(SectionsTest, CancelledSheetAndBlankAutoBookmarkAddNothing) {
    t->setText("some text   here");
    select(9, 12);  // blanks only
    clearFlags();
    dialogs.pressInNextModal("CancelButton");
    w->sections().AddBookMark();
    EXPECT_EQ(dialogs.modalsRun, QStringList{"SectionWin"});
    EXPECT_TRUE(Globaly::MarkerName.isEmpty());
    const int beeps = SystemState::beepCount();
    EXPECT_TRUE(w->sections()._AutoBookmark_Action());
    EXPECT_EQ(SystemState::beepCount(), beeps + 1);
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_FALSE(w->document().CheckForSave);
    EXPECT_FALSE(Globaly::bookmarkchange);
    EXPECT_FALSE(w->TBSave->Enabled());
}

TEST_F(SectionsTest, TextContextMenuOffersAutoAddOnlyOverANonBlankSelection) {
    auto items = [this] {
        MenuItem base;
        EXPECT_TRUE(w->TextDisplay_ConstructContextualMenu(t, &base, 0, 0));
        QStringList texts;
        for (int i = 0; i < base.Count(); ++i) texts << base.Child(i)->Text();
        return texts;
    };
    EXPECT_EQ(items(), QStringList{});
    t->setText("alpha   beta");
    select(5, 8);
    EXPECT_EQ(items(), (QStringList{"Add", "Start Talking", "Stop Talking"}));
    select(0, 5);
    EXPECT_EQ(items(), (QStringList{"Add", "Auto Add", "-", "Start Talking", "Stop Talking"}));

    // Shown over the text, "Auto Add" names the section by the selection.
    dialogs.popUpAnswers.push_back("Auto Add");
    const QPoint at = t->cursorRect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, t->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(t->viewport(), &event);
    ASSERT_EQ(dialogs.popUpsShown.size(), 1);
    EXPECT_EQ(dialogs.popUpsShown[0], (QStringList{"Add", "Auto Add", "-", "Start Talking", "Stop Talking"}));
    EXPECT_EQ(rows(), (Rows{{"alpha", 0}}));
}

TEST_F(SectionsTest, SelectionAfterAMouseDownEnablesAddAndFocusLossDisablesIt) {
    t->setText("alpha\nbeta");
    select(1, 2);
    EXPECT_FALSE(w->TBAdd->Enabled());  // no mouse-down yet
    const QRect line = t->cursorRect(QTextCursor(t->document()->findBlockByNumber(1)));
    QTest::mouseClick(t->viewport(), Qt::RightButton, {}, line.center() + QPoint(2, 0));
    EXPECT_TRUE(w->MouserDown);
    EXPECT_EQ(t->LineNumber(w->Insert_Point), 1);  // recorded for the right button too
    select(0, 3);
    EXPECT_TRUE(w->TBAdd->Enabled());
    // A context menu takes the focus only for a moment: Add stays.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(t, &popup);
    EXPECT_TRUE(w->TBAdd->Enabled());
    QFocusEvent away(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(t, &away);
    EXPECT_FALSE(w->TBAdd->Enabled());
}

// --- The list ----------------------------------------------------------------

TEST_F(SectionsTest, SelectionsWhileAPlainTextIsReadHaveNoEffect) {
    const QString path = writeFile("Documents/a.txt", "alpha\nbeta\ngamma");
    w->MouserDown = true;
    SystemState::forceModifiers(Qt::AltModifier);  // a selection would ask for a section
    int duringRead = 0;
    // A selection made while the text arrives, as a view may make one.
    const auto hook = QObject::connect(t, &QPlainTextEdit::textChanged, [&] {
        if (t->Text().isEmpty()) return;  // the clearing before the read
        ++duringRead;
        select(1, 4);
    });
    ASSERT_TRUE(w->document().GetTextFile(path));
    QObject::disconnect(hook);
    EXPECT_GT(duringRead, 0);
    EXPECT_TRUE(dialogs.modalsRun.isEmpty());
    EXPECT_EQ(list->RowCount(), 0);

    // Once the text is in, the same selection asks again.
    pressOkInNextSheet(dialogs);
    select(0, 3);
    SystemState::forceModifiers(std::nullopt);
    EXPECT_EQ(dialogs.modalsRun, QStringList{"SectionWin"});
}

TEST_F(SectionsTest, JumpSelectsFromBeforeTheLineAndShowsItFirst) {
    QStringList lines;
    for (int i = 0; i < 200; ++i) lines << QString("line %1").arg(i);
    t->setText(lines.join('\n'));
    const int end = t->document()->characterCount() - 1;
    struct Case {
        qint64 line;
        int start, length, firstVisible;
    };
    const Case cases[] = {
        {150, t->CharPosAtLineNum(150) - 1, t->CharPosAtLineNum(151) - t->CharPosAtLineNum(150), 150},
        {0, 0, t->CharPosAtLineNum(1), 0},
        {199, t->CharPosAtLineNum(199) - 1, end - t->CharPosAtLineNum(199), -1},
        {5000, end, 0, -1},
        {-3, 0, 0, 0},
    };
    setRows({{"a", 150}, {"b", 0}, {"c", 199}, {"d", 5000}, {"e", -3}});
    for (int row = 0; row < 5; ++row) {
        const Case& c = cases[row];
        clearFlags();
        w->TBAdd->setEnabled(true);
        SystemState::forceModifiers(Qt::AltModifier);  // a jump is no text selection: no sheet
        list->setSelectedRowIndex(row);
        SystemState::forceModifiers(std::nullopt);
        EXPECT_TRUE(dialogs.modalsRun.isEmpty()) << c.line;
        EXPECT_EQ(t->SelStart(), c.start) << c.line;
        EXPECT_EQ(t->SelLength(), c.length) << c.line;
        if (c.firstVisible >= 0) {
            EXPECT_EQ(t->cursorForPosition(QPoint(5, 10)).blockNumber(), c.firstVisible) << c.line;
        }
        EXPECT_TRUE(Globaly::bookmarkchange) << c.line;
        EXPECT_FALSE(w->document().CheckForSave) << c.line;
        EXPECT_FALSE(w->TBSave->Enabled()) << c.line;
        EXPECT_FALSE(w->TBAdd->Enabled()) << c.line;
        EXPECT_TRUE(w->TBDelete->Enabled()) << c.line;
    }
}

TEST_F(SectionsTest, RenamingCountsKeysAndReturnCommitsTheName) {
    setRows({{"old", 1}, {"other", 2}});
    list->show();
    list->setSelectedRowIndex(0);
    clearFlags();
    w->TesselListBox_DoublePressed(list);
    EXPECT_TRUE(Globaly::bookmarkchange);
    auto* editor = list->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    Globaly::bookmarkchange = false;
    QTest::keyClicks(editor, "new");
    EXPECT_TRUE(w->document().CheckForSave);
    EXPECT_FALSE(Globaly::bookmarkchange);
    EXPECT_FALSE(w->TBSave->Enabled());
    QTest::keyClick(editor, Qt::Key_Return);
    TestSupport::settle();
    EXPECT_EQ(list->CellTextAt(0), "new");
    EXPECT_EQ(list->CellTagAt(0).toLongLong(), 1);
    EXPECT_TRUE(Globaly::bookmarkchange);
    EXPECT_TRUE(w->TBSave->Enabled());
    EXPECT_TRUE(w->TBDelete->Enabled());  // the edit ended with unsaved changes
}

TEST_F(SectionsTest, OptionDoubleClickDeletesTheRow) {
    setRows({{"a", 1}, {"b", 2}});
    list->setSelectedRowIndex(1);
    clearFlags();
    SystemState::forceModifiers(Qt::AltModifier);
    w->TesselListBox_DoublePressed(list);
    SystemState::forceModifiers(std::nullopt);
    EXPECT_EQ(rows(), (Rows{{"a", 1}}));
    EXPECT_EQ(list->SelectedRowIndex(), -1);
    EXPECT_TRUE(w->document().CheckForSave);
    EXPECT_TRUE(w->TBSave->Enabled());
    EXPECT_TRUE(Globaly::bookmarkchange);
}

TEST_F(SectionsTest, ADoubleClickBelowTheRowsActsOnTheSelectedRow) {
    setRows({{"a", 1}, {"b", 2}});
    list->setEnabled(true);
    list->show();
    QTest::qWait(0);
    const QRect last = list->visualItemRect(list->topLevelItem(1));
    const QPoint blank(last.center().x(), last.bottom() + 40);
    ASSERT_EQ(list->itemAt(blank), nullptr);
    list->setSelectedRowIndex(0);
    clearFlags();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, blank);
    EXPECT_NE(list->viewport()->findChild<QLineEdit*>(), nullptr);  // row 0 opened for renaming
    EXPECT_TRUE(Globaly::bookmarkchange);
    list->closePersistentEditor(list->topLevelItem(0));
    TestSupport::settle();

    // The Option variant deletes the selected row.
    list->setSelectedRowIndex(1);
    clearFlags();
    SystemState::forceModifiers(Qt::AltModifier);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::AltModifier, blank);
    SystemState::forceModifiers(std::nullopt);
    EXPECT_EQ(rows(), (Rows{{"a", 1}}));
    EXPECT_TRUE(w->document().CheckForSave);
}

TEST_F(SectionsTest, DroppingMovesTheRowOnlyOntoARowPosition) {
    list->setEnabled(true);
    list->show();
    setRows({{"a", 1}, {"b", 2}, {"c", 3}});
    QTest::qWait(0);
    auto rowRect = [this](int row) { return list->visualItemRect(list->topLevelItem(row)); };
    struct Case {
        const char* name;
        int source;
        QPoint at;
        Rows expected;
        bool changed;
    };
    const QPoint below(5, rowRect(2).bottom() + 30);
    const Case cases[] = {
        {"lower half of the last row", 0, rowRect(2).center() + QPoint(0, 3), {{"b", 2}, {"c", 3}, {"a", 1}}, true},
        {"upper half of the first row", 2, rowRect(0).topLeft() + QPoint(5, 1), {{"a", 1}, {"b", 2}, {"c", 3}}, true},
        {"below every row", 0, below, {{"a", 1}, {"b", 2}, {"c", 3}}, false},
    };
    for (const Case& c : cases) {
        if (c.name == cases[1].name) setRows({{"b", 2}, {"c", 3}, {"a", 1}});
        list->setSelectedRowIndex(c.source);
        clearFlags();
        w->TesselListBox_DragRow(list, c.source);
        list->DropSelectedRowAt(c.at);
        EXPECT_EQ(rows(), c.expected) << c.name;
        EXPECT_EQ(w->document().CheckForSave, c.changed) << c.name;
        EXPECT_EQ(Globaly::bookmarkchange, c.changed) << c.name;
        EXPECT_EQ(w->TBSave->Enabled(), c.changed) << c.name;
    }
    EXPECT_FALSE(w->TesselListBox_DragRow(list, -1));
    EXPECT_FALSE(list->RowReorderEnabled());
}

TEST_F(SectionsTest, DeletingRemovesTheSelectedRowAndLeavesNoneSelected) {
    setRows({{"a", 1}, {"b", 2}, {"c", 3}});
    list->setSelectedRowIndex(1);
    EXPECT_TRUE(w->TBDelete->Enabled());
    clearFlags();
    MenuItem base;
    EXPECT_FALSE(w->TesselListBox_ConstructContextualMenu(list, &base, 0, 0));
    ASSERT_EQ(base.Count(), 3);
    EXPECT_EQ(base.Child(0)->Text(), "Delete");
    EXPECT_EQ(base.Child(2)->Text(), "Delete All");
    w->TesselListBox_ContextualMenuItemSelected(list, base.Child(0));
    EXPECT_EQ(rows(), (Rows{{"a", 1}, {"c", 3}}));
    EXPECT_EQ(list->SelectedRowIndex(), -1);
    EXPECT_FALSE(w->TBDelete->Enabled());
    EXPECT_TRUE(w->document().CheckForSave);
    EXPECT_TRUE(w->TBSave->Enabled());
    EXPECT_TRUE(Globaly::bookmarkchange);

    // Nothing selected: no menu, and deleting does nothing at all.
    MenuItem none;
    w->TesselListBox_ConstructContextualMenu(list, &none, 0, 0);
    EXPECT_EQ(none.Count(), 0);
    clearFlags();
    w->sections().DeleteSections(list);
    EXPECT_EQ(list->RowCount(), 2);
    EXPECT_FALSE(w->document().CheckForSave);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(SystemState::quitRequested());

    list->setSelectedRowIndex(0);
    w->sections().DeleteSections(list);
    list->setSelectedRowIndex(0);
    w->BCToolbar()->press(w->TBDelete);
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_FALSE(w->TBDelete->Enabled());
    EXPECT_TRUE(w->TBSave->Enabled());
}

TEST_F(SectionsTest, HeaderBandConsumesClicksAndRowsStillSelect) {
    setRows({{"a", 1}, {"b", 2}});
    list->show();
    QTest::qWait(0);
    EXPECT_TRUE(w->TesselListBox_MouseDown(list, 5, 16));
    EXPECT_FALSE(w->TesselListBox_MouseDown(list, 5, 17));
    const QPoint inHeader(10, 8);
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {},
                      list->header()->viewport()->mapFrom(list, inHeader));
    EXPECT_EQ(list->SelectedRowIndex(), -1);
    const QRect first = list->visualItemRect(list->topLevelItem(0));
    EXPECT_EQ(list->viewport()->mapTo(list, first.topLeft()).y(), 17);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(list->SelectedRowIndex(), 0);
}

TEST_F(SectionsTest, RowsAreStripedByModeAndRow) {
    setRows({{"a", 1}, {"b", 2}, {"c", 3}});
    list->setEnabled(true);
    list->show();
    QTest::qWait(0);
    auto colourAt = [this](int row) {
        const QImage image = list->viewport()->grab().toImage();
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        return image.pixelColor(r.right() - 3, r.center().y());
    };
    for (bool dark : {false, true}) {
        SystemState::forceDarkMode(dark);
        EXPECT_EQ(colourAt(0), dark ? QColor(0x27, 0x27, 0x27) : QColor(0xF1, 0xF1, 0xF1));
        EXPECT_EQ(colourAt(1), dark ? QColor(0x32, 0x32, 0x32) : QColor(0xFF, 0xFF, 0xFF));
        EXPECT_EQ(colourAt(2), colourAt(0));
    }
}

TEST_F(SectionsTest, CellsHaveHorizontalAndVerticalGridLines) {
    setRows({{"a", 1}, {"b", 2}});
    list->setEnabled(true);
    list->show();
    QTest::qWait(0);
    EXPECT_EQ(list->GridLineStyle(), 3);
    const QImage image = list->viewport()->grab().toImage();
    const QRect r = list->visualItemRect(list->topLevelItem(0));
    const QRgb grid = list->palette().color(QPalette::Mid).rgb();
    const QRgb stripe = QColor(0xF1, 0xF1, 0xF1).rgb();
    ASSERT_NE(grid, stripe);
    EXPECT_EQ(image.pixel(r.right() - 3, r.center().y()), stripe);  // inside the cell
    EXPECT_EQ(image.pixel(r.right() - 3, r.bottom()), grid);        // below it
    EXPECT_EQ(image.pixel(r.right(), r.center().y()), grid);        // beside it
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
        Globaly::Ok = !c.ok;
        Globaly::MarkerName = "previous";
        SectionWin* sheet = SectionWin::instance();
        EXPECT_FALSE(sheet->isVisible());
        sheet->Name()->setText("  ");
        dialogs.modalsRun.clear();
        dialogs.inNextModal([&c](QDialog* d) { c.answer(qobject_cast<SectionWin*>(d)); });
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
    sheet->Name_FocusReceived();
    EXPECT_EQ(sheet->Name()->selectedText(), "chapter one");
    // The sheet cannot be closed except through its buttons.
    sheet->close();
    EXPECT_EQ(SectionWin::existing(), sheet);
}

TEST_F(SectionsTest, AnAddedSectionIsWrittenByTheMenuSave) {
    w->document().FileName = "tale.txt";
    t->setText("once upon\na time");
    select(10, 16);
    w->AutoBookmark()->choose();
    ASSERT_EQ(list->RowCount(), 1);
    w->Save()->choose();
    EXPECT_EQ(readFile(sectionsFile("tale.brc")), QByteArray::fromHex("00000000") +
                                                      "\x06"
                                                      "a time" +
                                                      QByteArray::fromHex("00000001"));
    EXPECT_FALSE(w->document().CheckForSave);
}

TEST_F(SectionsTest, TheListsContextMenuIsShownAndItsChoiceCarriedOut) {
    setRows({{"a", 1}, {"b", 2}, {"c", 3}});
    list->setEnabled(true);
    list->show();
    list->setSelectedRowIndex(1);
    const QRect row = list->visualItemRect(list->topLevelItem(0));
    auto rightClickOnFirstRow = [&] {
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, row.center());
        QContextMenuEvent event(QContextMenuEvent::Mouse, row.center(), list->viewport()->mapToGlobal(row.center()));
        QCoreApplication::sendEvent(list->viewport(), &event);
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, row.center());
    };
    // "Delete" removes the selected row, not the one under the pointer.
    dialogs.popUpAnswers.push_back("Delete");
    rightClickOnFirstRow();
    ASSERT_EQ(dialogs.popUpsShown.size(), 1);
    EXPECT_EQ(dialogs.popUpsShown[0], (QStringList{"Delete", "-", "Delete All"}));
    EXPECT_EQ(rows(), (Rows{{"a", 1}, {"c", 3}}));
    list->setSelectedRowIndex(1);
    dialogs.popUpAnswers.push_back("Delete All");
    rightClickOnFirstRow();
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_TRUE(w->TBSave->Enabled());
}
