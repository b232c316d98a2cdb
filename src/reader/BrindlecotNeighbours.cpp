// Commands whose windows are not built yet: the terms agreement and legacy
// data, preferences, find, notes, the web fetch, About and help. Speech
// lives in Voice.
#include "Brindlecot.h"
#include "Voice.h"

void Brindlecot::OpenCheck() {}
void Brindlecot::FirstTimeCheck() {}
void Brindlecot::UpdateBRC() {}
void Brindlecot::MoveFiles() {}
void Brindlecot::MoveHistory() {}
void Brindlecot::GetPrefs() {}
bool Brindlecot::_Prefs_Action() { return true; }
bool Brindlecot::GetURL(const QString&) { return false; }
QString Brindlecot::SaveURLFile(const QString&, const QByteArray&) { return {}; }
bool Brindlecot::Alert(const QString&) { return false; }
QStringList Brindlecot::getVoices() { return Voice::getVoices(); }
void Brindlecot::FillFVoicesMenu() { Voice::FillFVoicesMenu(LastVoiceUSed); }
void Brindlecot::Save_Talk_To_Folder() { Voice::Save_Talk_To_Folder(); }
bool Brindlecot::_About_Action() { return false; }
bool Brindlecot::_OptionsFind_Action() { return false; }
bool Brindlecot::_FindAgain_Action() { return false; }
bool Brindlecot::_HelpHowto_Action() { return false; }
bool Brindlecot::_FileWeb_Action() { return true; }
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
void Brindlecot::URLConnection1_Error(URLConnection*, int, const QString&) {}
void Brindlecot::URLConnection1_ContentReceived(URLConnection*, const QString&, int, const QByteArray&) {}

#include "Neighbours.h"

namespace NotesWinLink {
void Show() {}
void CloseIfOpen() {}
void SetNotesAreaFontSize(int) {}
}  // namespace NotesWinLink

namespace WebLink {
void ShowURLSheet() {}
}

namespace PrefsWindLink {
void SetFontSizeRow(int) {}
}
