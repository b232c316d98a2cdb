#pragma once
#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "MenuModel.h"
#include "ReaderLink.h"
#include "SingleInstance.h"

class DesktopListBox;
class DesktopToolbarButton;
class QPainter;
class QProgressBar;
class QTimer;
class Toolbar1;
class URLConnection;
class subTextArea;

// The reader: the main window with the text view, the section list, the
// toolbar, the progress bar and the HTTP connection. It keeps the document's
// state that the whole program reads and changes.
class Brindlecot : public QMainWindow,
                   public SingleInstance<Brindlecot>,
                   public MenuBarSelectedHandler,
                   public ReaderLink {
    Q_OBJECT
public:
    Brindlecot();
    ~Brindlecot() override;

    enum class SaveTextResult { Saved, Cancelled, Failed };

    // --- Properties -------------------------------------------------------
    int AmountOfLines = 0;
    QString FileName;
    bool CheckForSave = false;
    bool MouserDown = false;
    QStringList HistoryLocation;  // absolute paths, in History menu order
    int LastFontUsed = 0;
    MenuItem* Parent = nullptr;  // the History menu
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
    QString SelectedHistoryMenuItem;
    bool SkipResize = true;
    // Every resize the program makes goes through here, so that it never
    // counts as the user's (which would clear SkipResize).
    void resizeByProgram(int width, int height) override;
    DesktopToolbarButton* TBSpace = nullptr;
    int LastVoiceUSed = 0;
    int Insert_Point = 0;
    QString file_Ext;

    // --- What the subsystems reach through ReaderLink ----------------------
    QMainWindow* readerWindow() override { return this; }
    QPlainTextEdit* textView() override;
    DesktopListBox* sectionList() override { return tesselListBox_; }
    QString documentName() const override { return FileName; }
    bool runSaveProtocol(const SavePolicy& policy) override { return RunSaveProtocol(policy); }
    void lockText() override { ChangeLock("lock"); }
    bool openDocumentWithoutSections(const QString& path) override;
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
    bool _Bookmark_Action();
    bool _AutoBookmark_Action();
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
    void Event_Opening();
    bool Event_CancelClosing(bool appQuitting);
    void Event_Closing();

    // --- Methods -----------------------------------------------------------
    bool GetTextFile(const QString& file);  // "" shows the open dialog
    bool SaveSections();  // false when writing failed
    void LoadSections();
    // A section as a row of the list. Saving a page's text reopens it, which
    // empties the list: the caller takes the rows before and puts them back after.
    struct SectionRow {
        QString name;
        qint64 line = 0;
    };
    QList<SectionRow> SectionRows() const;
    void PutBackSectionRows(const QList<SectionRow>& rows);
    // Documents/Brindlecot/Sections/<base name>.brc of the open document.
    QString SectionsFilePath() const;
    void DeleteSections(DesktopListBox* list);
    void OpenIt();
    void OpenCheck();
    void FirstTimeCheck();
    void GetHistory();
    void SaveHistory();
    void AddToHistory(const QString& file);
    void FontMaster();
    void GetWindow(const QString& name);
    void AddBookMark();
    void UpdateBRC();
    void MoveFiles();
    void MoveHistory();
    void GetPrefs();
    void FontSizeMaster(int index);
    bool GetURL(const QString& url);
    QString SaveURLFile(const QString& name, const QByteArray& content);
    bool Alert(const QString& message);
    void ChangeLock(const QString& word);
    SaveTextResult SaveText();
    QStringList getVoices();
    void FillFVoicesMenu();
    void Save_Talk_To_Folder();
    QString Get_File_Ext(const QString& file);
    // Tests run textutil stand-ins; "" restores bin/textutil.
    static void setTextutilPathForTests(const QString& program);
    // The lock switch of the toolbar's lock button.
    void LockSwitch();
    // The save-changes protocol around the prompt, in the caller's form.
    // True when the caller's action goes on; false when it is abandoned
    // (Cancel, or a save after Yes that failed).
    bool RunSaveProtocol(const SavePolicy& policy);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void Adjust();
    void SaveWindow(const QString& name, int width, int height);
    QString TEXTutil(const QString& file);
    // Whether the open document's text came through textutil (its saved
    // text is then offered as plain text).
    bool convertedText_ = false;
    void layoutControls();
    // Tells the user's resizes from the program's, and runs Event_Resized
    // once the resizing has settled.
    void noteResize(const QSize& size);
    QTimer* resizedTimer_ = nullptr;
    QList<QSize> programSizes_;

    bool Skip = false;

    // Sections: steps shared by every way of adding; whether the user's own
    // deletions emptied the list of this document since it was loaded, added
    // to or saved (saving then removes its sections file).
    void addSection(const QString& name, qint64 line);
    void askAndAddSection(bool lineAfterSelStart);
    void noteUserDeletion();
    bool sectionsEmptiedByUser_ = false;
    QString sectionsEmptiedFor_;
    // True while a jump selects the section's line: that is not the user selecting text.
    bool jumpingToSection_ = false;

    MenuBar* menuBar_ = nullptr;
    subTextArea* textDisplay_ = nullptr;
    DesktopListBox* tesselListBox_ = nullptr;
    Toolbar1* bcToolbar_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    URLConnection* urlConnection1_ = nullptr;
};
