#pragma once
#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "Document.h"
#include "History.h"
#include "MenuModel.h"
#include "ReaderLink.h"
#include "Sections.h"
#include "SingleWindow.h"
#include "WindowSize.h"

class DesktopListBox;
class DesktopToolbarButton;
class QPainter;
class QProgressBar;
class QTimer;
class Toolbar1;
class URLConnection;
class subTextArea;

// The reader: the main window with the text view, the section list, the
// toolbar, the progress bar and the HTTP connection. It composes the
// subsystems (the document, its sections, the history, the window size per
// entry) and hands them what they need of the window through ReaderLink.
class Brindlecot : public SingleWindow<Brindlecot, QMainWindow>, public MenuBarSelectedHandler, public ReaderLink {
    Q_OBJECT
    friend SingleWindow;

public:
    Brindlecot();
    ~Brindlecot() override;

    // --- Properties -------------------------------------------------------
    bool MouserDown = false;
    int LastFontUsed = 0;
    DesktopToolbarButton* TBSave = nullptr;
    DesktopToolbarButton* TBOpen = nullptr;
    DesktopToolbarButton* TBAdd = nullptr;
    DesktopToolbarButton* TBDelete = nullptr;
    DesktopToolbarButton* TBFontSize = nullptr;
    int LastFontindex = 0;
    DesktopToolbarButton* TBWeb = nullptr;
    DesktopToolbarButton* TBLock = nullptr;
    DesktopToolbarButton* TBNew = nullptr;
    DesktopToolbarButton* TBNotes = nullptr;
    // Every resize the program makes goes through here, so that it never
    // counts as the user's (which would clear SkipResize).
    void resizeByProgram(int width, int height) override;
    // Whether a resize is waiting to settle (Event_Resized has not run yet).
    bool resizeSettling() const;
    DesktopToolbarButton* TBSpace = nullptr;
    int LastVoiceUSed = 0;
    int Insert_Point = 0;

    // --- Subsystems ---------------------------------------------------------
    Document& document() override { return document_; }
    Sections& sections() { return sections_; }
    History& history() { return history_; }
    WindowSize& windowSize() { return windowSize_; }

    // --- What the subsystems reach through ReaderLink ----------------------
    QMainWindow* readerWindow() override { return this; }
    QPlainTextEdit* textView() override;
    DesktopListBox* sectionList() override { return tesselListBox_; }
    QString documentName() const override { return document_.pageName(); }
    bool runSaveProtocol(const SavePolicy& policy) override { return document_.RunSaveProtocol(policy); }
    // The one path that opens a document with what goes with it.
    OpenResult openDocument(const QString& path, const OpenOptions& options) override;
    bool saveSections() override { return sections_.SaveSections(); }
    DesktopToolbarButton* toolbarButton(const QString& name) override;
    QProgressBar* progressBar() override { return progressBar1_; }
    void ChangeLock(const QString& word) override;
    int checkedFontEntry() const override { return LastFontUsed; }
    void checkFontEntry(int index) override;
    void checkFontSizeEntry(int row) override { FontSizeMaster(row); }
    int arialFontEntry() const override;

    // --- Controls ----------------------------------------------------------
    subTextArea* TextDisplay() const { return textDisplay_; }
    DesktopListBox* TesselListBox() const { return tesselListBox_; }
    Toolbar1* BCToolbar() const { return bcToolbar_; }
    QProgressBar* ProgressBar1() const { return progressBar1_; }
    URLConnection* URLConnection1() const { return urlConnection1_; }

    // --- Control event handlers --------------------------------------------
    void TextDisplay_SelectionChanged(subTextArea* control);
    void TextDisplay_TextChanged(subTextArea* control);
    bool TextDisplay_ConstructContextualMenu(subTextArea* control, MenuItem* base, int x, int y);
    bool TextDisplay_ContextualMenuItemSelected(subTextArea* control, MenuItem* item);
    bool TextDisplay_KeyDown(subTextArea* control, const QString& key);
    bool TextDisplay_MouseDown(subTextArea* control, int x, int y);
    void TextDisplay_FocusLost(subTextArea* control);

    bool TesselListBox_DragRow(DesktopListBox* list, int row);
    bool TesselListBox_CellKeyDown(DesktopListBox* list, int row, int column, const QString& key);
    void TesselListBox_CellFocusLost(DesktopListBox* list, int row, int column);
    bool TesselListBox_CellPressed(DesktopListBox* list, int row, int column, int x, int y);
    bool TesselListBox_PaintCellBackground(DesktopListBox* list, QPainter& g, const QRect& cell, int row, int column);
    void TesselListBox_FocusLost(DesktopListBox* list);
    void TesselListBox_DoublePressed(DesktopListBox* list);
    void TesselListBox_SelectionChanged(DesktopListBox* list);
    bool TesselListBox_DragReorderRows(DesktopListBox* list, int newPosition, int parentRow);
    void TesselListBox_Opening(DesktopListBox* list);
    bool TesselListBox_MouseDown(DesktopListBox* list, int x, int y);
    bool TesselListBox_ConstructContextualMenu(DesktopListBox* list, MenuItem* base, int x, int y);
    bool TesselListBox_ContextualMenuItemSelected(DesktopListBox* list, MenuItem* item);
    bool TesselListBox_PaintCellText(DesktopListBox* list, QPainter& g, int row, int column, int x, int y);

    void BCToolbar_Opening(Toolbar1* toolbar);
    void BCToolbar_MenuItemSelected(Toolbar1* toolbar, DesktopToolbarButton* button, MenuItem* item);
    void BCToolbar_Pressed(Toolbar1* toolbar, DesktopToolbarButton* button);

    void URLConnection1_Error(URLConnection* connection, int errorNumber, const QString& message);
    void URLConnection1_ContentReceived(URLConnection* connection, const QString& url, int httpStatus,
                                        const QByteArray& content);

    // --- Menu-item accessors -------------------------------------------------
    MenuItem* HelpMenu() const;
    MenuItem* HelpHowto() const;
    MenuItem* HistoryMenu() const;
    MenuItem* UntitledMenu1() const;
    MenuItem* AutoAdjust() const;
    MenuItem* AutoBookmark() const;
    MenuItem* Bookmark() const;
    MenuItem* FindAgain() const;
    MenuItem* OptionsFind() const;
    MenuItem* OptionsHistory() const;
    MenuItem* UntitledMenu0() const;
    MenuItem* FontFont(int index) const;
    MenuItem* About() const;
    MenuItem* VoicesMenu() const;
    MenuItem* VoiceItem(int index) const;
    MenuItem* UntitledMenu2() const;
    MenuItem* EditStopTalk() const;
    MenuItem* EditStartTalk() const;
    MenuItem* EditSelectAll() const;
    MenuItem* EditClear() const;
    MenuItem* EditPaste() const;
    MenuItem* EditCopy() const;
    MenuItem* EditCut() const;
    MenuItem* UntitledMenu3() const;
    MenuItem* EditUndo() const;
    MenuItem* UntitledMenu4() const;
    MenuItem* Prefs() const;
    MenuItem* FileQuit() const;
    MenuItem* FileExportTextToAudio() const;
    MenuItem* FileWeb() const;
    MenuItem* Save() const;
    MenuItem* Open() const;

    // --- Menu handlers -----------------------------------------------------
    void AddMenuHandlers();
    bool _Open_Action();
    bool _Save_Action();
    bool _About_Action();
    bool _OptionsHistory_Action();
    bool _OptionsFind_Action();
    bool _FontFont_Action(int index);
    bool _FindAgain_Action();
    bool _AutoAdjust_Action();
    bool _Prefs_Action();
    bool _HelpHowto_Action();
    bool _EditSelectAll_Action();
    bool _FileWeb_Action();
    bool _EditPaste_Action();
    bool _EditClear_Action();
    bool _EditStartTalk_Action();
    bool _EditStopTalk_Action();
    bool _VoiceItem_Action(int index);
    bool _FileExportTextToAudio_Action();

    // --- Window events -----------------------------------------------------
    void Event_Resizing();
    void Event_Resized();
    bool Event_KeyDown(const QString& key);
    void Event_MenuBarSelected() override;
    // A section name typed in place is taken as Return takes it, so that a
    // command (a menu item, its key, a toolbar button) or a rescue sees the
    // name on screen and the sections marked changed.
    void takeOpenEdits() override;
    void Event_Opening();
    bool Event_CancelClosing(bool appQuitting);
    void Event_Closing();
    // Before a termination signal ends the program, which cannot ask: typed
    // notes, edited text and changed sections are put in files, with one
    // message for what did not go where it belongs. False when something is
    // in no file: the program then keeps running with it on show.
    static bool keepUnsavedWorkForQuit();

    // --- Methods -----------------------------------------------------------
    void OpenIt();
    void OpenCheck();
    bool FirstTimeCheck();
    void FontMaster();
    void UpdateBRC();
    void MoveFiles();
    void MoveHistory();
    void GetPrefs();
    void FontSizeMaster(int index);
    bool GetURL(const QString& url);
    QString SaveURLFile(const QString& name, const QByteArray& content);
    bool Alert(const QString& message);
    QStringList getVoices();
    void FillFVoicesMenu();
    void Save_Talk_To_Folder();
    // The lock switch of the toolbar's lock button.
    void LockSwitch();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    void _CreateControls0();
    void Adjust();
    void layoutControls();
    // Events of the controls go to the window's handlers named after them.
    void wireTextDisplay();
    void wireTesselListBox();
    void wireToolbarAndConnection();
    // Tells the user's resizes from the program's, and runs Event_Resized
    // once the resizing has settled.
    void noteResize(const QSize& size);
    QTimer* resizedTimer_ = nullptr;
    QList<QSize> programSizes_;

    Document document_{*this};
    Sections sections_{*this};
    History history_;
    WindowSize windowSize_{*this};

    MenuBar* menuBar_ = nullptr;
    subTextArea* textDisplay_ = nullptr;
    DesktopListBox* tesselListBox_ = nullptr;
    Toolbar1* bcToolbar_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    URLConnection* urlConnection1_ = nullptr;
};
