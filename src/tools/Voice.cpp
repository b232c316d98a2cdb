/*
 * Runs the say helper as child processes that are never waited on while the program is running,
 * and fills the Voices menu. startSay records each child in children_ and makes it term_shell.
 * When a child ends, childFinished removes it, hands term_shell to the newest child still running,
 * and reports the failure unless the child was stopped. Stop_Talking and endForQuit mark every
 * child stopped before signalling it, so that its end stays silent. chooseVoice stores the chosen
 * menu text in Globaly::ChoosenVoice, which sayArguments reads for every later say.
 */
#include "Voice.h"

#include "App.h"
#include "Dialogs.h"
#include "DocumentText.h"
#include "Errors.h"
#include "Folders.h"
#include "Globaly.h"
#include "HandlerGuard.h"
#include "MenuModel.h"
#include "ReaderLink.h"
#include "Speaker.h"
#include "SystemState.h"
#include "VoiceItemItem.h"
#include "VoiceSource.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <csignal>

namespace {
// Throws rather than returning null, so FillFVoicesMenu's catch-all and the caller of chooseVoice
// see a missing menu bar as an error.
MenuBar* menuBar() {
    MenuBar* bar = App::instance().MenuBar_();
    if (!bar) throw NilObjectError("no menu bar");
    return bar;
}

// Likewise for the main window; Save_Talk_To_Folder catches this NilObjectError, while
// startTalking and exportTextToAudio let it reach their caller.
ReaderLink* reader() {
    ReaderLink* link = ReaderLink::get();
    if (!link) throw NilObjectError("no main window");
    return link;
}
}  // namespace

// --- Starting and stopping say -------------------------------------------------

QStringList Voice::sayArguments(const QString& text, const QString& path, bool textOnStandardInput) {
    QStringList args;
    // The comparison ignores case, so "default" also leaves say on its own default voice.
    if (Globaly::ChoosenVoice.compare("Default", Qt::CaseInsensitive) != 0) args << "-v" << Globaly::ChoosenVoice;
    // "--": the text is text even when it reads "-v".
    args << "--" << (textOnStandardInput ? QString() : text);
    // Only an export has a path: with Audio_Format ".m4a" it gets "--file-format=mp4f
    // --output-file <path>", while with ".AIFF" it gets only "--output-file <path>".
    if (!path.isEmpty()) {
        if (Globaly::Audio_Format.compare(".aiff", Qt::CaseInsensitive) != 0) args << "--file-format=mp4f";
        args << "--output-file" << path;
    }
    return args;
}

ProcessRunner* Voice::startSay(const QString& text, const QString& path, bool isExport) {
    const QByteArray utf8 = text.toUtf8();
    // The limit is measured in UTF-8 bytes, not characters: 40,000 two-byte letters make 80,000
    // bytes, above 65,536, so they go on standard input.
    const bool onInput = utf8.size() > kLongestArgumentText;
    auto* runner = new ProcessRunner;
    // The runner before stays in children_ and goes on until its say ends.
    term_shell = runner;
    // The child is registered before the start, so childFinished finds and removes it even when
    // the start fails.
    children_.append({runner, isExport, false});
    QObject::connect(runner, &ProcessRunner::finished, runner, [runner](const ProcessResult& result) {
        HandlerGuard::run([&] { childFinished(runner, result); });
    });
    if (runner->start(VoiceSource::instance().sayProgram(), sayArguments(text, path, onInput),
                      onInput ? utf8 : QByteArray()))
        return runner;
    // The reason is read before childFinished schedules the runner's deletion. The empty
    // ProcessResult has started false, so childFinished stays silent and the failure is reported
    // here, once, with code -1.
    const QString reason = runner->startError();
    childFinished(runner, ProcessResult{});
    reportFailure(isExport, -1, reason);
    return nullptr;
}

void Voice::reportFailure(bool isExport, int code, const QString& reason) {
    const QString operation = isExport ? QStringLiteral("Save_Speak") : QStringLiteral("Speak");
    Dialogs::instance().message("Error in " + operation + ". " + QString::number(code) + " - " + reason);
}

void Voice::childFinished(ProcessRunner* runner, const ProcessResult& result) {
    Child child;
    // A runner that is not found leaves child default-built: not an export and not stopped.
    for (int i = 0; i < children_.size(); ++i) {
        if (children_.at(i).runner == runner) {
            child = children_.takeAt(i);
            break;
        }
    }
    // The newest running child is found by scanning from the end, since children_ is in starting
    // order. For example, with an export started and then a speech, the export takes term_shell
    // when the speech ends.
    if (term_shell == runner) {
        term_shell = nullptr;
        for (int i = children_.size() - 1; i >= 0 && !term_shell; --i)
            if (children_.at(i).runner && children_.at(i).runner->isRunning()) term_shell = children_.at(i).runner;
    }
    // deleteLater, because this runs from the runner's own finished signal.
    runner->deleteLater();
    // A say that fails says why when it ends (without an audio output that
    // is at once); one the user stopped does not.
    if (!result.started || child.stopped || result.succeeded()) return;
    const int code = result.crashed ? -1 : result.exitCode;
    reportFailure(child.isExport, code, QString::fromUtf8(result.standardOutput + result.standardError).trimmed());
}

void Voice::Speak(const QString& text) { startSay(text, QString(), false); }

void Voice::Save_Speak(const QString& text, const QString& path) { startSay(text, path, true); }

void Voice::Stop_Talking() {
    // Entries stay in children_ until each runner's finished arrives; that removes them and,
    // because they are stopped, reports nothing.
    for (Child& child : children_) {
        if (!child.runner) continue;
        child.stopped = true;
        // say's own stop, which keeps what an export holds; an end from
        // anywhere else drops it and is reported.
        child.runner->sendSignal(say::kStopSignal);
    }
}

void Voice::endForQuit() {
    // QPointer, so that a runner deleted while an earlier one is waited on reads as null and is
    // skipped.
    QList<QPointer<ProcessRunner>> ending;
    for (Child& child : children_) {
        if (!child.runner) continue;
        child.stopped = true;  // nothing to report: the program is ending
        child.runner->sendSignal(SIGTERM);
        ending << child.runner;
    }
    // One deadline is shared by all the waits: once kQuitGrace ms have passed, remainingTime is 0,
    // and each child still running is killed and given up to kQuitGrace ms more.
    QDeadlineTimer deadline(kQuitGrace);
    // Each end is handled as it comes, which takes the child out of children_.
    for (const QPointer<ProcessRunner>& runner : ending) {
        if (!runner || runner->waitForEnd(static_cast<int>(deadline.remainingTime()))) continue;
        runner->kill();
        if (runner) runner->waitForEnd(kQuitGrace);
    }
}

// --- The Voices menu -----------------------------------------------------------

QStringList Voice::getVoices() {
    // The empty element 0 stands for the menu's "Default" entry, so voice i sits at menu index i,
    // as chooseVoice expects.
    QStringList list{QString()};
    for (const VoiceSource::Entry& voice : VoiceSource::instance().voices())
        list << (voice.error != 0 ? "Error # " + QString::number(voice.error) : voice.name.trimmed());
    return list;
}

void Voice::FillFVoicesMenu(int& lastVoiceUsed) {
    try {
        const QStringList voices = getVoices();
        // Index 0 is "Default", which the code below checks.
        lastVoiceUsed = 0;
        for (int i = 1; i < voices.size(); ++i) {
            auto* item = new VoiceItemItem;
            item->setText(voices.at(i));
        }
        MenuItem* first = menuBar()->find("VoiceItem", 0);
        if (!first) throw NilObjectError("no Voices menu");
        first->setHasCheckMark(true);
    } catch (...) {
        Dialogs::instance().message("An unknown error has occured in Fill_Voices.");
        SystemState::quit();
        throw QuitRequest{};
    }
}

void Voice::chooseVoice(int index, int& lastVoiceUsed) {
    MenuBar* bar = menuBar();
    MenuItem* chosen = bar->find("VoiceItem", index);
    if (!chosen) throw OutOfBoundsError("no Voices entry " + std::to_string(index));
    Globaly::ChoosenVoice = chosen->Text();
    // The old entry is unchecked before the new one is checked, so choosing the entry already
    // chosen still leaves its mark set.
    if (MenuItem* old = bar->find("VoiceItem", lastVoiceUsed)) old->setHasCheckMark(false);
    chosen->setHasCheckMark(true);
    lastVoiceUsed = index;
}

// --- Reading aloud and exporting ------------------------------------------------

QString Voice::spokenText(const QPlainTextEdit* view) {
    // The whole text is copied only when it is the text spoken.
    const QTextCursor cursor = view->textCursor();
    // With no selection, start equals end, so the whole text is spoken.
    if (DocumentText::isBlank(view->document(), cursor.selectionStart(), cursor.selectionEnd()))
        return DocumentText::whole(view->document());
    return DocumentText::selected(cursor);
}

QString Voice::suggestedAudioName(const QString& documentName) {
    // The name is cut at its first dot: "notes.v2.txt" with ".m4a" gives "notes.m4a", and a name
    // without a dot just gets the extension.
    const int dot = documentName.indexOf('.');
    return (dot < 0 ? documentName : documentName.left(dot)) + Globaly::Audio_Format;
}

void Voice::startTalking() { Speak(spokenText(reader()->textView())); }

void Voice::exportTextToAudio() {
    // An empty document exports nothing and shows no dialog.
    if (reader()->textView()->document()->isEmpty()) return;
    Save_Talk_To_Folder();
}

void Voice::Save_Talk_To_Folder() {
    try {
        ReaderLink* link = reader();
        const QString path =
            Dialogs::instance().saveFile("Select Location", Folders::music(), suggestedAudioName(link->documentName()),
                                         "Export Text To Audio", "Save");
        // An empty path means the save dialog was cancelled.
        if (path.isEmpty()) return;
        Save_Speak(spokenText(link->textView()), QDir::toNativeSeparators(path));
    } catch (const NilObjectError& e) {
        Dialogs::instance().message(QStringLiteral("Error in Save_Talk_dlg. Error: 0 - ") +
                                    QString::fromUtf8(e.what()));
    }
}
