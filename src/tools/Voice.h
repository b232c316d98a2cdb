#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "ProcessRunner.h"

class MenuBar;
class QPlainTextEdit;

// Speech: the Voices menu, reading aloud, stopping and exporting to an audio
// file, all through our say program. Every say runs as a child process of
// its own; nothing here waits for one.
class Voice {
public:
    // The newest say still running (to speak or to export), or none. The
    // menu enabling offers Stop Talking while it runs: when it ends, an older
    // one that still runs takes its place, so that an export can be stopped
    // after a later speech has ended.
    static inline QPointer<ProcessRunner> term_shell;

    static void Speak(const QString& text);
    static void Save_Speak(const QString& text, const QString& path);
    // Ends the say processes this program started, and no others.
    static void Stop_Talking();
    // The program is ending: every say it started ends as an end from
    // outside does (an export leaves the file it would replace as it was),
    // and is waited for, so that nothing is left beside that file. One that
    // does not end within kQuitGrace milliseconds is killed. Nothing is
    // reported.
    static void endForQuit();
    static constexpr int kQuitGrace = 3000;

    // The voice list: element 0 is "", then one name per installed voice
    // ("Error # n" for one that could not be looked up).
    static QStringList getVoices();
    // Adds one Voices entry per voice after "Default" and checks "Default".
    static void FillFVoicesMenu(int& lastVoiceUsed);
    // The chosen entry's text becomes the voice; the check mark follows.
    static void chooseVoice(int index, int& lastVoiceUsed);
    // The save dialog of the export, then the export.
    static void Save_Talk_To_Folder();

    // What the handlers do with the main window's text.
    static void startTalking();
    static void exportTextToAudio();

    // The selection unless it is blank once trimmed, else the whole text.
    static QString spokenText(const QPlainTextEdit* view);
    // The document's name up to its first "." followed by the audio extension.
    static QString suggestedAudioName(const QString& documentName);
    // say's arguments: -v and the voice unless it is "Default", "--" and the
    // text, then for an export (a path) --file-format=mp4f unless the
    // extension is ".aiff", --output-file and the path. A text given on
    // standard input stands as "".
    static QStringList sayArguments(const QString& text, const QString& path, bool textOnStandardInput);
    // One argument is limited to 128 KiB: longer texts go on standard input.
    static constexpr int kLongestArgumentText = 64 * 1024;

private:
    struct Child {
        QPointer<ProcessRunner> runner;
        bool isExport = false;
        bool stopped = false;
    };
    static ProcessRunner* startSay(const QString& text, const QString& path, bool isExport);
    static void childFinished(ProcessRunner* runner, const ProcessResult& result);
    // "Error in Save_Speak. " (an export) or "Error in Speak. ", the exit
    // code (-1 for a say that did not start or crashed), " - " and why.
    static void reportFailure(bool isExport, int code, const QString& reason);
    static inline QList<Child> children_;
};
