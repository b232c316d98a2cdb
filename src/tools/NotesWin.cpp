#include "NotesWin.h"

#include "BinaryFile.h"
#include "DialogLook.h"
#include "Dialogs.h"
#include "Document.h"
#include "Errors.h"
#include "Folders.h"
#include "HandlerGuard.h"
#include "PlainTextDecoder.h"
#include "ReaderLink.h"
#include "RescuedFile.h"
#include "SpellUnderliner.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
QString brindlecotFolder() { return Folders::documents() + "/Brindlecot"; }
QString notesFolder() { return brindlecotFolder() + "/Notes"; }
// Far beyond what anyone types, and notes of short lines this large still
// show in about a second (notes_bench).
constexpr qint64 kLargestNotesFile = 8 * 1024 * 1024;

// The file holds the text and one line ending; the text is without it.
QString withoutOneLineEnding(QString text) {
    if (text.endsWith("\r\n"))
        text.chop(2);
    else if (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return text;
}
}  // namespace

NotesWin::NotesWin() : SingleWindow(ReaderLink::get() ? ReaderLink::get()->readerWindow() : nullptr, Qt::Window) {
    openWindow(WhenClosed::Deleted, &NotesWin::Event_Opening);
}

void NotesWin::Layout() {
    setObjectName("NotesWin");
    setWindowTitle("Notes");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setFixedSize(372, 374);
    placeWindow(this);
}

void NotesWin::_CreateControls0() {
    // Notes are stored as plain text, and a plain-text area lays out only
    // what is on screen, so that large notes open at once.
    notesArea_ = new QPlainTextEdit(this);
    notesArea_->setObjectName("NotesArea");
    notesArea_->setGeometry(7, 16, 357, 331);
    notesArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notesArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notesArea_->setAttribute(Qt::WA_MacShowFocusRect, false);
    DialogLook::whiteField(notesArea_);
    {
        // The selection shows only while the area is active.
        QPalette p = notesArea_->palette();
        p.setColor(QPalette::Inactive, QPalette::Highlight, Qt::transparent);
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
        notesArea_->setPalette(p);
    }
    new SpellUnderliner(notesArea_);

    close_ = DialogLook::button(this, "Close", "Close", QRect(141, 352, 80, 20));
    setTabOrder(notesArea_, close_);

    notesArea_->installEventFilter(this);
    // Edits made by mouse or by an input method count as much as keys do;
    // loading the notes does not.
    connect(notesArea_->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!loading_ && notesArea_->document()->isModified()) NotesSave = true;
    });
    connect(close_, &QPushButton::clicked, this, guarded(this, &NotesWin::Close_Pressed));
}

void NotesWin::Event_Opening() {
    NotesSave = false;
    NotesArea_Opening();
    OpenNotes();
}

void NotesWin::NotesArea_Opening() {
    ReaderLink* reader = ReaderLink::get();
    if (!reader || !reader->textView()) return;
    const QFont view = reader->textView()->font();
    QFont font = notesArea_->font();
    if (view.pixelSize() > 0) font.setPixelSize(view.pixelSize());
    font.setFamily(view.family());
    notesArea_->setFont(font);
}

bool NotesWin::NotesArea_KeyDown(const QString&) {
    NotesSave = true;
    return false;
}

QString NotesWin::notesFile() const { return notesFileFor(documentName_); }

QString NotesWin::notesFileFor(const QString& documentName) {
    return notesFolder() + "/" + Document::baseName(documentName) + ".note";
}

void NotesWin::OpenNotes() {
    ReaderLink* reader = ReaderLink::get();
    documentName_ = reader ? reader->documentName() : QString();
    const QString path = notesFile();
    // A missing folder or file is no notes yet.
    if (!QFileInfo::exists(path)) return;
    QString text;
    try {
        // Read as the text view reads a plain text, so that no letter of an
        // older file is lost on the next save.
        text = withoutOneLineEnding(PlainTextDecoder::decode(BinaryFile::readDataFile(path, kLargestNotesFile)));
    } catch (const IOError& e) {
        loadError_ = QString::fromUtf8(e.what());
        Dialogs::instance().message("Error accessing notes file.");
        return;
    }
    loading_ = true;
    notesArea_->setPlainText(text);
    notesArea_->document()->setModified(false);
    loading_ = false;
}

QString NotesWin::notesText() const {
    QString text = notesArea_->document()->toRawText();
    text.replace(QChar(0x2029), '\n').replace(QChar(0x2028), '\n');
    return text;
}

void NotesWin::SaveNotes() {
    QString whatToDo;
    const QString failure = saveNotesFile(&whatToDo);
    if (!failure.isEmpty()) Dialogs::instance().message(whatToDo.isEmpty() ? failure : failure + " " + whatToDo);
}

QString NotesWin::saveNotesFile(QString* whatToDo) {
    const QString text = notesText();
    const QString path = notesFile();
    if (text.isEmpty()) {
        NotesSave = false;
        // Notes the user emptied are gone; notes that could not be read
        // are not the user's to lose.
        if (!loadError_.isEmpty() || !QFileInfo::exists(path)) return {};
        if (!QFile::remove(path)) {
            NotesSave = true;
            return QStringLiteral("Can't save notes. The old notes file could not be removed.");
        }
        return {};
    }
    // What could not be read may still be the user's: it is not replaced
    // while it is there. NotesSave stays set, and with it the window.
    if (!loadError_.isEmpty() && Folders::taken(path)) {
        if (whatToDo)
            *whatToDo = QStringLiteral("Move it away to save these notes, or empty them to close the window.");
        return "Can't save notes. \"" + path + "\" could not be read (" + loadError_ + "), so it is not replaced.";
    }
    if (!QFileInfo(brindlecotFolder()).isDir()) QDir().mkdir(brindlecotFolder());
    if (!QFileInfo(notesFolder()).isDir()) QDir().mkdir(notesFolder());
    if (!QFileInfo(notesFolder()).isDir()) return QStringLiteral("Can't save notes. Unable to create folder.");
    try {
        BinaryFile::writeAtomically(path, (text + "\n").toUtf8());
    } catch (const IOError& e) {
        return "Can't save notes. " + QString::fromUtf8(e.what());
    }
    NotesSave = false;
    loadError_.clear();
    return {};
}

QString NotesWin::rescuedNotesFolder() { return RescuedFile::folder("Rescued notes"); }

RescuedFile::Outcome NotesWin::keepNotesForQuit() {
    NotesWin* w = existing();
    if (!w || !w->NotesSave) return {};
    const QString failure = w->saveNotesFile();
    if (failure.isEmpty()) return {};
    // Emptied notes whose old file stays: nothing typed is lost.
    if (w->notesText().isEmpty()) return {true, failure};
    // Typed notes that their own file cannot take go to a file of their own.
    const QString folder = rescuedNotesFolder();
    QString base = Document::baseName(w->documentName_);
    if (base.isEmpty()) base = QStringLiteral("New page");
    try {
        const QString rescued = RescuedFile::write(folder, base, ".note", (w->notesText() + "\n").toUtf8());
        w->NotesSave = false;
        return {true, failure + "\nThe notes were saved as \"" + rescued + "\" instead."};
    } catch (const IOError& e) {
        return {false, failure + "\nNor could they be saved in \"" + folder + "\" (" + QString::fromUtf8(e.what()) +
                           ")."};
    }
}

void NotesWin::closeKeptNotes() {
    NotesWin* w = existing();
    if (!w) return;
    // Nothing left unsaved: the window closes (or a close already under
    // way, waiting on its own message, finishes once that is answered).
    // Notes in no file stay in front of the user.
    if (w->NotesSave)
        w->bringToFront();
    else
        w->close();
}

void NotesWin::Event_Closing() {
    if (NotesSave) SaveNotes();
}

// Closing saves; a save that failed has said so once and kept the window.
void NotesWin::Close_Pressed() { close(); }

void NotesWin::showNotes() { instance()->present(); }

bool NotesWin::closeNotes() {
    NotesWin* w = existing();
    if (!w || w->close()) return true;
    w->bringToFront();
    return false;
}

// Brought to the front, so that the user sees the notes that were kept.
void NotesWin::bringToFront() {
    showNormal();
    raise();
    activateWindow();
}

void NotesWin::setNotesAreaFontSize(int pixels) {
    if (pixels <= 0) return;
    QPlainTextEdit* area = instance()->NotesArea();
    QFont font = area->font();
    font.setPixelSize(pixels);
    area->setFont(font);
}

void NotesWin::carryNewPageNotesTo(const QString& documentName) {
    NotesWin* w = existing();
    if (!w || !w->documentName_.isEmpty()) return;
    // Notes already kept under that name are another document's: the page's
    // notes then stay in its own notes file.
    if (Folders::taken(notesFileFor(documentName))) return;
    w->documentName_ = documentName;
}

bool NotesWin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == notesArea_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Close is the cancel button.
        if (key->key() == Qt::Key_Escape) {
            close_->click();
            return true;
        }
        return HandlerGuard::run([&] { return NotesArea_KeyDown(key->text()); });
    }
    return QWidget::eventFilter(watched, event);
}

void NotesWin::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close_->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NotesWin::closeEvent(QCloseEvent* event) {
    HandlerGuard::run([this] { Event_Closing(); });
    // Notes that could not be saved keep their window, whoever closes it.
    if (NotesSave) {
        event->ignore();
        return;
    }
    SingleWindow::closeEvent(event);
}
