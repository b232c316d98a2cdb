// Find and notes, and the commands that hand over to the first-run check,
// speech (Voice), the preferences (PrefsFile, PrefsWind), the web fetch
// (WebFetch), the About box and the help window.
#include "AboutWindow.h"
#include "Brindlecot.h"
#include "FindWindow.h"
#include "FirstRun.h"
#include "HowToWindow.h"
#include "LegacyMigration.h"
#include "NotesWin.h"
#include "Pictures.h"
#include "PrefsFile.h"
#include "PrefsWind.h"
#include "Toolbar.h"
#include "Toolbar1.h"
#include "URLConnection.h"
#include "Voice.h"
#include "WebFetch.h"
#include "subTextArea.h"

#include <QLineEdit>
#include <QPointer>

void Brindlecot::OpenCheck() {
    // The first-run check gets two callbacks: one hides this window, the other shows it again. The
    // second holds a QPointer, so a window destroyed meanwhile is not touched.
    FirstRun::OpenCheck([this] { hide(); },
                        [w = QPointer<Brindlecot>(this)] {
                            if (w) w->show();
                        });
}
bool Brindlecot::FirstTimeCheck() { return FirstRun::FirstTimeCheck(); }
// Each migration step builds its own LegacyMigration for that one call.
void Brindlecot::UpdateBRC() { LegacyMigration().UpdateBRC(); }
void Brindlecot::MoveFiles() { LegacyMigration().MoveFiles(); }
void Brindlecot::MoveHistory() { LegacyMigration().MoveHistory(); }
// The preferences: the stored ones at start-up and the Preferences item.
void Brindlecot::GetPrefs() { PrefsFile::applyToReader(*this); }

bool Brindlecot::_Prefs_Action() {
    PrefsWind* sheet = PrefsWind::instance();
    // The sheet's fields are filled from the window's current size before it shows, so it opens on
    // the size in use.
    sheet->WidthField()->setText(QString::number(width()));
    sheet->HeightField()->setText(QString::number(height()));
    sheet->showSheet();
    TBAdd->setEnabled(false);
    return true;
}

QStringList Brindlecot::getVoices() { return Voice::getVoices(); }
void Brindlecot::FillFVoicesMenu() { Voice::FillFVoicesMenu(LastVoiceUSed); }
void Brindlecot::Save_Talk_To_Folder() { Voice::Save_Talk_To_Folder(); }
bool Brindlecot::_About_Action() {
    AboutWindow::instance()->present();
    return false;
}
bool Brindlecot::_OptionsFind_Action() {
    // Find starts from the view's current selection and its start position.
    FindWindow::OptionsFind(TextDisplay()->SelText(), TextDisplay()->SelStart());
    return false;
}
bool Brindlecot::_FindAgain_Action() {
    FindWindow::FindAgain();
    return false;
}
bool Brindlecot::_HelpHowto_Action() {
    // A missing page closes the window while it is made: then nothing shows.
    if (HowToWindow* help = HowToWindow::instance()) help->present();
    return false;
}
bool Brindlecot::_EditStartTalk_Action() {
    Voice::startTalking();
    return true;
}
bool Brindlecot::_EditStopTalk_Action() {
    Voice::Stop_Talking();
    return true;
}
bool Brindlecot::_VoiceItem_Action(int index) {
    Voice::chooseVoice(index, LastVoiceUSed);
    return true;
}
bool Brindlecot::_FileExportTextToAudio_Action() {
    Voice::exportTextToAudio();
    return true;
}

// --- The web fetch -------------------------------------------------------------

// File › Web and the toolbar's Web button.
bool Brindlecot::_FileWeb_Action() {
    // The whirl icon shows while the save protocol and the URL sheet run, and the button icon
    // returns afterwards whatever the outcome. Under the default policy, as with Open, the sheet
    // shows only when the protocol lets the action go on.
    TBWeb->setIcon(Pictures::web_whirl());
    if (document_.RunSaveProtocol(SavePolicy{})) WebFetch::on(URLConnection1())->showURLSheet();
    TBWeb->setIcon(Pictures::web_button());
    return true;
}

// Each web call goes to the WebFetch bound to URLConnection1. The connection events below go
// instead to the one bound to the connection that raised them.
bool Brindlecot::GetURL(const QString& url) { return WebFetch::on(URLConnection1())->GetURL(url); }

QString Brindlecot::SaveURLFile(const QString& name, const QByteArray& content) {
    return WebFetch::on(URLConnection1())->SaveURLFile(name, content);
}

bool Brindlecot::Alert(const QString& message) { return WebFetch::Alert(message); }

void Brindlecot::URLConnection1_Error(URLConnection* connection, int errorNumber, const QString& message) {
    WebFetch::on(connection)->URLConnection1_Error(errorNumber, message);
}

void Brindlecot::URLConnection1_ContentReceived(URLConnection* connection, const QString& url, int httpStatus,
                                                const QByteArray& content) {
    WebFetch::on(connection)->URLConnection1_ContentReceived(url, httpStatus, content);
}
