/*
 * Checks the application's fixed start-up state: the shared Globaly values after reset, the
 * version numbers, the menu bar as built, the list of file types and the open-dialog filter made
 * from them, and the picture cache. Each test reads a singleton or static accessor and compares
 * what it gets with literal values or tables. The menu test walks its table row by row, so a
 * moved, renamed or re-captioned item fails at its own row. The picture tests depend on Pictures
 * counting each read from disk, and on setFolderForTests pointing those reads at a folder under
 * the test home.
 */
#include "App.h"
#include "AppTest.h"
#include "FileTypes.h"
#include "Globaly.h"
#include "Menu.h"
#include "Pictures.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>

using AppFrameTest = AppTest;

TEST_F(AppFrameTest, SharedStateStartsFromItsInitialValues) {
    // The flags and values are first moved away from their starting values, so each check after
    // reset shows that reset restored them, not merely that they were never touched.
    Globaly::Ok = Globaly::EditMode = true;
    Globaly::ChoosenVoice = "Alex";
    Globaly::FoundPosition = 7;
    Globaly::reset();
    EXPECT_EQ(Globaly::ChoosenVoice, "Default");
    EXPECT_EQ(Globaly::Audio_Format, ".aiff");
    for (bool b : {Globaly::Ok, Globaly::Canceled, Globaly::CheckFound, Globaly::EditMode, Globaly::LoadingFile,
                   Globaly::NewPage, Globaly::UnlockedMode, Globaly::bookmarkchange})
        EXPECT_FALSE(b);
    EXPECT_EQ(Globaly::FoundPosition, 0);
    for (const QString& s : {Globaly::MarkerName, Globaly::LastFound, Globaly::SearchTxt, Globaly::UserName})
        EXPECT_TRUE(s.isEmpty());
}

TEST_F(AppFrameTest, ApplicationVersion) {
    // The version is checked as two numbers and as the short text built from them, which must
    // agree: 3 and 9 give "3.9".
    EXPECT_EQ(App::instance().MajorVersion, 3);
    EXPECT_EQ(App::instance().MinorVersion, 9);
    EXPECT_EQ(App::instance().ShortVersion, "3.9");
    // MenuBar_ must hand back the same Menu singleton that Menu::instance gives, not a second bar.
    EXPECT_EQ(App::instance().MenuBar_(), Menu::instance());
}

TEST_F(AppFrameTest, MenuBarHasEveryItemAsBuilt) {
    Menu* bar = Menu::instance();
    EXPECT_EQ(Menu::instance(), bar);  // built once
    const QStringList menus = {"UntitledMenu4", "UntitledMenu2", "VoicesMenu", "UntitledMenu0",
                               "UntitledMenu1", "HistoryMenu",   "HelpMenu"};
    const QStringList captions = {"File", "Edit", "Voices", "Font", "Options", "History", "Help"};
    ASSERT_EQ(bar->Count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(bar->Child(i)->Name, menus[i]);
        EXPECT_EQ(bar->Child(i)->Text(), captions[i]);
        // Only the last two top-level menus, at indexes 5 and 6 (History and Help), are
        // auto-enabled; the other five are not.
        EXPECT_EQ(bar->Child(i)->AutoEnabled, i >= 5);
        EXPECT_TRUE(bar->Child(i)->action()->isEnabled());
    }
    struct Row {
        const char* menu;
        const char* name;
        const char* text;
        const char* shortcut;
        bool autoEnabled;
        bool visible;
    };
    // Rows are listed per menu in the order the items sit in it. The separator UntitledMenu3
    // counts as an item, so Cut is third in Edit. An empty shortcut compares equal to
    // QKeySequence("") with no keys. Export Text To Audio is the one item built hidden.
    const Row rows[] = {
        {"UntitledMenu4", "Open", "Open", "Ctrl+O", false, true},
        {"UntitledMenu4", "Save", "Save", "Ctrl+S", false, true},
        {"UntitledMenu4", "FileWeb", "Web", "Ctrl+I", true, true},
        {"UntitledMenu4", "FileExportTextToAudio", "Export Text To Audio", "Ctrl+E", true, false},
        {"UntitledMenu4", "Prefs", "Preferences...", "Ctrl+,", true, true},
        {"UntitledMenu4", "FileQuit", "Quit", "Ctrl+Q", true, true},
        {"UntitledMenu2", "EditUndo", "Undo", "Ctrl+Z", false, true},
        {"UntitledMenu2", "UntitledMenu3", "-", "", false, true},
        {"UntitledMenu2", "EditCut", "Cut", "Ctrl+X", false, true},
        {"UntitledMenu2", "EditCopy", "Copy", "Ctrl+C", false, true},
        {"UntitledMenu2", "EditPaste", "Paste", "Ctrl+V", false, true},
        {"UntitledMenu2", "EditClear", "Clear", "", false, true},
        {"UntitledMenu2", "EditSelectAll", "Select All...", "Ctrl+A", true, true},
        {"UntitledMenu2", "EditStartTalk", "Start Talking", "Ctrl+T", true, true},
        {"UntitledMenu2", "EditStopTalk", "Stop Talking", "Ctrl+.", true, true},
        {"VoicesMenu", "VoiceItem", "Default", "", true, true},
        {"UntitledMenu0", "FontFont", "Font", "", false, true},
        {"UntitledMenu1", "OptionsHistory", "Edit History", "Ctrl+H", false, true},
        {"UntitledMenu1", "OptionsFind", "Find", "Ctrl+F", false, true},
        {"UntitledMenu1", "FindAgain", "Find Again", "Ctrl+G", false, true},
        {"UntitledMenu1", "Bookmark", "Bookmark", "Ctrl+B", true, true},
        {"UntitledMenu1", "AutoBookmark", "Auto Bookmark", "Ctrl+Shift+B", true, true},
        {"UntitledMenu1", "AutoAdjust", "Auto Adjust ", "Ctrl+J", false, true},
        {"HelpMenu", "HelpHowto", "Brindlecot Help", "", true, true},
        {"HelpMenu", "About", "About Brindlecot...", "", false, true},
    };
    // The count for each menu starts at 0 from QHash's default value, so the n-th row listed for a
    // menu must sit at index n in that menu.
    QHash<QString, int> position;
    for (const Row& r : rows) {
        MenuItem* item = bar->find(r.name);
        ASSERT_NE(item, nullptr) << r.name;
        EXPECT_EQ(item->parentItem()->Name, r.menu) << r.name;
        EXPECT_EQ(item->parentItem()->indexOf(item), position[r.menu]++) << r.name;  // table order
        EXPECT_EQ(item->Text(), r.text) << r.name;
        EXPECT_EQ(item->action()->shortcut(), QKeySequence(r.shortcut)) << r.name;
        EXPECT_EQ(item->AutoEnabled, r.autoEnabled) << r.name;
        EXPECT_EQ(item->Visible(), r.visible) << r.name;
        EXPECT_FALSE(item->HasCheckMark()) << r.name;
        EXPECT_FALSE(item->Enabled()) << r.name;  // nothing enabled before the first pass
    }
    // History starts with no items. VoiceItem and FontFont, each looked up with a second argument
    // of 0, report Index 0.
    EXPECT_EQ(bar->topLevel("HistoryMenu")->Count(), 0);
    EXPECT_EQ(bar->find("VoiceItem", 0)->Index, 0);
    EXPECT_EQ(bar->find("FontFont", 0)->Index, 0);
    // Look-ups go by Name: the caption with its trailing blank is never needed.
    EXPECT_EQ(AutoAdjust(), bar->find("AutoAdjust"));
}

TEST_F(AppFrameTest, SeventeenFileTypesInOrder) {
    const auto& all = FileTypes::pAllFileTypes();
    ASSERT_EQ(all.size(), 17);
    // Checking both ends pins the order. TextPlain2 shares TextPlain's name, so names alone do not
    // tell the types apart.
    EXPECT_EQ(all.first(), FileTypes::TextPlain());
    EXPECT_EQ(all.last(), FileTypes::ApplicationCSS());
    EXPECT_EQ(FileTypes::BCDSBinary()->Name, "Brindlecot file");
    EXPECT_EQ(FileTypes::BCDSBinary()->Extensions, ".brc");
    EXPECT_EQ(FileTypes::TextPlain2()->Name, FileTypes::TextPlain()->Name);
    // The extension text is kept exactly as written, uneven blanks included; the filter test below
    // expects *.c++ to come out as a clean pattern from it.
    EXPECT_EQ(FileTypes::CPlusPlus()->Extensions, ".cpp;.cc; .cxx; .c++; .cp;.c");
    for (const FileType* t : all) {
        EXPECT_TRUE(t->Imported);
        EXPECT_TRUE(t->MimeType.isEmpty());
    }
}

TEST_F(AppFrameTest, OpenDialogFilterOffersTheNamedTypesAndAllFiles) {
    // The MIME list names twelve types; the result holds one combined entry for them all, followed
    // by the all-files entry.
    const QStringList filters = FileTypes::dialogFilters(
        "text/plain;application/rtf;application/text;text/richtext;text/html;application/msword;"
        "application/cs;application/js;application/cpp;application/php;application/java;application/css");
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters.last(), "All files (*)");
    const QString docs = filters.first();
    // Each pattern must follow a blank or the opening parenthesis, so it is found at the start of
    // an entry rather than as the tail of a longer one.
    for (const char* p : {"*.txt", "*.rtf", "*.doc", "*.webarchive", "*.odt", "*.c++", "*.css", "*readme", "*.java"})
        EXPECT_TRUE(docs.contains(QString(" ") + p) || docs.contains(QString("(") + p)) << p;
    // The app's own .brc type and the near-miss endings *.txtt and *.docx must not be offered.
    for (const char* p : {"*.brc", "*.txtt", "*.docx"}) EXPECT_FALSE(docs.contains(p)) << p;
    EXPECT_EQ(docs.count("*.html"), 1);  // listed twice, offered once
}

TEST_F(AppFrameTest, PicturesAreReadOnceAndKept) {
    const QPixmap first = Pictures::book_open();
    ASSERT_FALSE(first.isNull());
    // An equal cache key shows that the second call hands back the kept pixmap rather than a fresh
    // copy.
    EXPECT_EQ(Pictures::book_open().cacheKey(), first.cacheKey());
    EXPECT_EQ(Pictures::timesRead("book_open.png"), 1);
    for (auto accessor : {Pictures::newPageIcon, Pictures::NOTES_blank, Pictures::documentsave, Pictures::fontsizeIcon,
                          Pictures::delete_, Pictures::Add, Pictures::web_whirl, Pictures::web_button,
                          Pictures::closedlock, Pictures::openLock, Pictures::tqm2})
        EXPECT_FALSE(accessor().isNull());
}

TEST_F(AppFrameTest, AMissingPictureIsEmptyAndTriedAgain) {
    // Points the picture reads at a Resources folder under the test home, which has no pictures in
    // it.
    const QString folder = home() + "/Resources";
    QDir().mkpath(folder);
    Pictures::setFolderForTests(folder);
    EXPECT_TRUE(Pictures::tqm2().isNull());
    EXPECT_TRUE(Pictures::tqm2().isNull());
    // A failed read is not kept, so both calls go to disk and the count is two.
    EXPECT_EQ(Pictures::timesRead("tqm2.png"), 2);
    // Copying the real picture in afterwards shows that the third call reads it, since nothing was
    // kept from the misses.
    ASSERT_TRUE(QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath("../Resources/tqm2.png"),
                            folder + "/tqm2.png"));
    EXPECT_FALSE(Pictures::tqm2().isNull());
    EXPECT_TRUE(Pictures::Add().isNull());  // the others are unaffected: still missing here
}
