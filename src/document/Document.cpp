// Opening a document, saving its text and the save-changes protocol.
#include "Document.h"

#include "App.h"
#include "BinaryFile.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FileTypes.h"
#include "Folders.h"
#include "Globaly.h"
#include "ListBox.h"
#include "Menu.h"
#include "PlainTextDecoder.h"
#include "ProcessRunner.h"
#include "SaveWindow.h"
#include "SystemState.h"
#include "Toolbar.h"
#include "subTextArea.h"

#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProgressBar>
#include <QStringDecoder>
#include <QTextDocument>

namespace {
QString& textutilOverride() {
    static QString program;
    return program;
}

const char* const kOpenFilter =
    "text/plain;application/rtf;application/text;text/richtext;text/html;application/msword;application/cs;"
    "application/js;application/cpp;application/php;application/java;application/css";

[[noreturn]] void readFailed(const QFile& file) { throw IOError(file.errorString().toStdString()); }

// Whether UTF-8 bytes end inside a character: the decoder keeps such a
// tail for the next piece instead of reporting it.
bool endsMidCharacter(const char* bytes, qsizetype size) {
    for (qsizetype k = 1; k <= std::min<qsizetype>(3, size); ++k) {
        const auto c = static_cast<unsigned char>(bytes[size - k]);
        if ((c & 0xC0) == 0x80) continue;
        const int length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        return length > k;
    }
    return false;
}

// A plain text is UTF-8 when it is valid UTF-8, else Windows-1252. It is
// read in pieces straight into the text, so that no copy of the whole
// file's bytes is held beside it.
QString readPlainText(QFile& file) {
    constexpr qint64 kPiece = 1 << 20;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text(std::max<qint64>(file.size(), 0) + 1, Qt::Uninitialized);
    QChar* out = text.data();
    QByteArray piece(kPiece, Qt::Uninitialized);
    bool midCharacter = false;
    for (;;) {
        const qint64 got = file.read(piece.data(), kPiece);
        if (got < 0) readFailed(file);
        if (got == 0) break;
        // The file may have grown since its size was taken.
        const qsizetype used = out - text.constData();
        if (used + utf8.requiredSpace(got) > text.size()) {
            text.resize(used + utf8.requiredSpace(got) + kPiece);
            out = text.data() + used;
        }
        out = utf8.appendToBuffer(out, QByteArrayView(piece.constData(), got));
        if (utf8.hasError()) break;
        midCharacter = endsMidCharacter(piece.constData(), got);
    }
    if (!utf8.hasError() && !midCharacter) {
        text.truncate(out - text.constData());
        return text;
    }
    text = QString();
    if (!file.seek(0)) readFailed(file);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) readFailed(file);
    return PlainTextDecoder::fromWindows1252(bytes);
}

// The view shows a final line ending as an empty last line, and saving adds
// one after the text: the one ending is dropped here, so that opening and
// saving changes only what was edited. Shortening a string of its own copies nothing.
void dropFinalLineEnding(QString& text) {
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
}

bool isConvertedByName(const QString& name) {
    const QString lower = name.toLower();
    return lower.endsWith("doc") || lower.endsWith("docx") || lower.endsWith("odt") || lower.endsWith("webarchive");
}

// Why textutil failed, in its own words: its message without the
// "textutil: FILE: " it starts with.
QString conversionFailure(const ProcessResult& result, const QString& file) {
    if (!result.started) return QStringLiteral("textutil could not be started.");
    if (result.crashed) return QStringLiteral("textutil stopped unexpectedly.");
    QString reason = QString::fromUtf8(result.standardError).trimmed();
    const QString prefix = "textutil: " + file + ": ";
    if (reason.startsWith(prefix)) reason = reason.mid(prefix.size());
    // A chatty program must not fill the screen.
    constexpr int kLongest = 500;
    if (reason.size() > kLongest) reason = reason.left(kLongest) + QChar(0x2026);
    return reason;
}

[[noreturn]] void fatal(const QString& message) {
    Dialogs::instance().message(message);
    SystemState::quit();
    throw QuitRequest{};
}
}  // namespace

Document::Document(ReaderLink& reader) : reader_(reader) {}

void Document::setTextutilPathForTests(const QString& program) { textutilOverride() = program; }

subTextArea* Document::text() const { return reader_.textArea(); }

QString Document::baseName(const QString& fileName) {
    const qsizetype dot = fileName.indexOf('.');
    return dot < 0 ? fileName : fileName.left(dot);
}

bool Document::guardedOpening(const std::function<bool()>& step) {
    try {
        return step();
    } catch (const OutOfBoundsError&) {
        fatal("Out Of Bounds Exception error in GetTextFile");
    } catch (const NilObjectError&) {
        fatal("Nil object in GetTextFile");
    }
}

QString Document::askForDocument() {
    const QString path = Dialogs::instance().openFile(FileTypes::dialogFilters(kOpenFilter), Folders::documents());
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

QString Document::notOpened(const QString& path, const QString& reason) {
    return "The document \"" + path + "\" could not be opened: " + reason;
}

bool Document::openableFile(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        Dialogs::instance().message(Globaly::UserName +
                                    "I can not find the file you are asking for. It has either been put in a "
                                    "new location, renamed or removed from this system.");
        return false;
    }
    // A pipe or a device would block the window in open() or read(), and a
    // folder has no text: none of them replaces the document on show.
    if (info.isDir()) {
        Dialogs::instance().message(notOpened(path, "it is a folder."));
        return false;
    }
    if (!info.isFile()) {
        Dialogs::instance().message(notOpened(path, "it is not a regular file."));
        return false;
    }
    // Tried before anything changes: a file that cannot be read leaves the
    // shown document, the notes and the history as they were.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Dialogs::instance().message(notOpened(path, file.errorString()));
        return false;
    }
    return true;
}

bool Document::GetTextFile(const QString& given) {
    return guardedOpening([this, &given]() -> bool {
        // Absolute, so that the path handed to textutil never reads as an option.
        const QString path = given.isEmpty() ? QString() : QFileInfo(given).absoluteFilePath();
        if (!openableFile(path)) return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            Dialogs::instance().message(notOpened(path, file.errorString()));
            return false;
        }
        const QString name = QFileInfo(path).fileName();

        subTextArea* text = this->text();
        text->setText(QString());
        reader_.ChangeLock("locked");
        reader_.setButtonEnabled("TBSave", false);
        reader_.sectionList()->setEnabled(false);
        reader_.sectionList()->RemoveAllRows();
        {
            // Readable on the dark background too.
            QPalette p = text->palette();
            p.setColor(QPalette::Text, SystemState::isDarkMode() ? Qt::white : Qt::black);
            text->setPalette(p);
            QFont font = text->font();
            font.setBold(false);
            font.setItalic(false);
            font.setUnderline(false);
            text->setFont(font);
        }

        bool rtfBytes = false;
        if (file.seek(2)) rtfBytes = file.read(3).toLower() == "rtf";
        file.seek(0);

        SystemState::WaitCursor wait;
        file_Ext = Get_File_Ext(path);
        const bool converted = rtfBytes || isConvertedByName(name);
        if (converted) {
            QString output = TEXTutil(path);
            dropFinalLineEnding(output);
            text->setText(output);
        }
        reader_.readerWindow()->setWindowTitle("Brindlecot - " + name);
        Globaly::SearchTxt.clear();
        Globaly::FoundPosition = 0;
        Skip = true;
        // An error while reading must not leave the selection handler muted.
        struct SkipGuard {
            bool& skip;
            ~SkipGuard() { skip = false; }
        } skipGuard{Skip};
        FileName = name;
        emptied_ = false;
        convertedText_ = converted;
        if (QProgressBar* bar = reader_.progressBar()) {
            bar->setVisible(true);
            bar->setMaximum(0);
        }
        if (!converted) {
            QString plain = readPlainText(file);
            dropFinalLineEnding(plain);
            text->setText(plain);
        }
        file.close();
        App::instance().RefreshMenuBar();
        reader_.setButtonEnabled("TBAdd", false);
        Skip = false;
        SystemState::setCursor(SystemState::Cursor::Standard);
        Globaly::EditMode = false;
        reader_.ChangeLock("locked");
        Globaly::UnlockedMode = false;
        reader_.setButtonEnabled("TBSave", false);
        Globaly::NewPage = false;
        reader_.setButtonEnabled("TBNotes", true);
        return true;
    });
}

QString Document::TEXTutil(const QString& file) {
    const QString program = textutilOverride().isEmpty() ? Folders::helperProgram("textutil") : textutilOverride();
    const ProcessResult result = ProcessRunner::runAndWait(program, {"-stdout", "-convert", "txt", file});
    if (!result.succeeded()) {
        const QString reason = conversionFailure(result, file);
        Dialogs::instance().message(reason.isEmpty() ? QStringLiteral("Error in RTFutil.")
                                                     : "Error in RTFutil.\n" + reason);
        return {};
    }
    return QString::fromUtf8(result.standardOutput);
}

QString Document::Get_File_Ext(const QString& file) {
    const QStringList parts = QFileInfo(file).fileName().split('.');
    if (parts.size() < 2 || parts.first().isEmpty() || parts.last().contains(' ')) return ".";
    return "." + parts.last();
}

void Document::emptyReader() {
    reader_.sectionList()->RemoveAllRows();
    text()->setText(QString());
    reader_.readerWindow()->setWindowTitle("Brindlecot");
    emptied_ = true;
}

Document::SaveTextResult Document::SaveText() {
    QString suggestion = "no name.txt";
    if (!pageName().isEmpty())
        suggestion = pageName().section('.', 0, 0) + (convertedText_ ? QStringLiteral(".txt") : file_Ext);
    const QString path = Dialogs::instance().saveFile("Save text as...", Folders::documents(), suggestion);
    if (path.isEmpty()) {
        CheckForSave = true;
        reader_.setButtonEnabled("TBSave", true);
        return SaveTextResult::Cancelled;
    }
    try {
        BinaryFile::writeAtomically(path, savedBytes());
    } catch (const IOError& e) {
        Dialogs::instance().message("The text could not be saved as \"" + path + "\".\n" + QString::fromUtf8(e.what()));
        return textNotSaved();
    }
    CheckForSave = false;
    OpenOptions reopen;
    reopen.history = OpenOptions::History::AddOnceOpen;
    reopen.loadSections = false;
    // The sections belong to the text on show: reopening empties the list,
    // so they go along to the saved name where its sections file is theirs
    // or none is there yet; stored sections of another document are kept.
    reopen.carrySections = true;
    const OpenResult reopened = reader_.openDocument(path, reopen);
    // Written but not reopened, the text is not on show under its name: the
    // reader still shows it as before, edited and unsaved, and an action
    // waiting on this save must not go on and replace it.
    if (reopened == OpenResult::NotOpened) return textNotSaved();
    Globaly::EditMode = false;
    Globaly::UnlockedMode = true;
    Globaly::NewPage = true;
    reader_.setButtonEnabled("TBSave", false);
    reader_.ChangeLock("unlocked");
    if (reopened == OpenResult::SectionsNotSaved) {
        // The text is saved; the sections that could not be written are not,
        // and an action waiting on this save must not go on and drop them.
        CheckForSave = true;
        reader_.setButtonEnabled("TBSave", true);
        return SaveTextResult::Failed;
    }
    return SaveTextResult::Saved;
}

QByteArray Document::savedBytes() const {
    // The text itself is what gets written; its line ending goes on the
    // encoded bytes, so a large text is not copied once more to add it.
    QByteArray bytes = text()->Text().toUtf8();
    bytes.append('\n');
    return bytes;
}

QString Document::rescuedTextFolder() { return RescuedFile::folder("Rescued text"); }

QString Document::rescuedName() const {
    const QString name = baseName(pageName());
    return name.isEmpty() ? QStringLiteral("no name") : name;
}

RescuedFile::Outcome Document::keepEditedTextForQuit() {
    // Keys that changed nothing, or edits undone, leave nothing to keep.
    subTextArea* view = text();
    if (!Globaly::EditMode || !view || !view->document()->isModified()) return {};
    const QString folder = rescuedTextFolder();
    try {
        const QString path = RescuedFile::write(folder, rescuedName(), ".txt", savedBytes());
        // Kept: a later signal writes it again only after further edits.
        view->document()->setModified(false);
        return {true, "The edited text had not been saved; it was saved as \"" + path + "\"."};
    } catch (const IOError& e) {
        return {false, "The edited text had not been saved, nor could it be saved in \"" + folder + "\" (" +
                           QString::fromUtf8(e.what()) + ")."};
    }
}

Document::SaveTextResult Document::textNotSaved() {
    CheckForSave = true;
    Globaly::EditMode = true;
    reader_.setButtonEnabled("TBSave", true);
    if (MenuItem* save = Menu::instance()->find("Save")) save->setEnabled(true);
    return SaveTextResult::Failed;
}

bool Document::RunSaveProtocol(const SavePolicy& policy) {
    if (!CheckForSave) return true;
    {
        // Every showing is a new prompt.
        SaveWindow* prompt = SaveWindow::instance();
        Dialogs::instance().runModal(prompt);
        delete prompt;
    }
    if (Globaly::Ok) {
        bool saved = true;
        if (policy.sections == SavePolicy::Sections::Always || Globaly::bookmarkchange) saved = reader_.saveSections();
        if (saved && policy.clearCheckBetweenSaves) CheckForSave = false;
        if (saved && policy.text == SavePolicy::Text::ByFlag && Globaly::EditMode)
            saved = SaveText() == SaveTextResult::Saved;
        if (!saved) {
            // A failed save, or the text's save dialog cancelled, keeps the
            // document unsaved, and the action that would replace or close it
            // is dropped as on Cancel.
            Globaly::Ok = false;
            CheckForSave = true;
            return false;
        }
        if (policy.clearFlagsAfterYes) {
            Globaly::Ok = false;
            CheckForSave = false;
        }
    }
    if (Globaly::Canceled) {
        Globaly::Canceled = false;
        if (policy.cancelSetsCheckForSave) CheckForSave = true;
        return false;
    }
    return !(policy.retestCheckForSave && CheckForSave);
}
