/*
 * Runs the find window: the Find button or Return reads the typed text, searches the reader's text
 * view from a remembered position, and either selects and scrolls to the match or reports a miss.
 * The statics OptionsFind and FindAgain fill the single instance, then present it or press Find on
 * it. Search state lives in Globaly: SearchTxt is the last text typed, FoundPosition is where the
 * next search begins, and CheckFound with LastFound tell a miss after an earlier hit apart from a
 * plain miss.
 */
#include "FindWindow.h"

#include "DialogLook.h"
#include "Dialogs.h"
#include "DocumentText.h"
#include "Globaly.h"
#include "HandlerGuard.h"
#include "ReaderLink.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>

namespace {
QPlainTextEdit* textView() {
    ReaderLink* reader = ReaderLink::get();
    return reader ? reader->textView() : nullptr;
}
}  // namespace

// Parented to the reader's window when a reader is linked; otherwise it is a top-level window with
// no parent.
FindWindow::FindWindow() : SingleWindow(ReaderLink::get() ? ReaderLink::get()->readerWindow() : nullptr, Qt::Window) {
    openWindow(WhenClosed::Deleted);
}

void FindWindow::Layout() {
    setObjectName("FindWindow");
    setWindowTitle("Find");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(371, 156);
    placeWindow(this);
}

void FindWindow::_CreateControls0() {
    staticText1_ = DialogLook::label(this, "StaticText1", "Find:", QRect(20, 40, 48, 20), Qt::black);

    findtext_ = new QLineEdit(this);
    findtext_->setObjectName("Findtext");
    findtext_->setGeometry(20, 67, 336, 22);
    DialogLook::whiteField(findtext_);

    // Find is the default button: the key press handler presses it on Return.
    findButton_ = DialogLook::button(this, "FindButton", "Find", QRect(287, 117, 69, 20));
    cancelButton_ = DialogLook::button(this, "CancelButton", "Close", QRect(20, 117, 69, 20));

    for (QWidget* w : std::initializer_list<QWidget*>{staticText1_, findtext_, findButton_, cancelButton_})
        w->setFont(DialogLook::timesFont(12, true));
    setTabOrder(findtext_, findButton_);
    setTabOrder(findButton_, cancelButton_);

    // The filter catches focus-in on the field so that its whole text gets selected.
    findtext_->installEventFilter(this);
    connect(findButton_, &QPushButton::clicked, this, guarded(this, &FindWindow::FindButton_Pressed));
    connect(cancelButton_, &QPushButton::clicked, this, guarded(this, &FindWindow::CancelButton_Pressed));
}

void FindWindow::OptionsFind(const QString& selectedText, int selectionStart) {
    FindWindow* w = instance();
    // An empty selection keeps both the previous text and the previous start position.
    if (!selectedText.isEmpty()) {
        w->Findtext()->setText(selectedText);
        Globaly::FoundPosition = selectionStart;
    }
    w->present();
}

void FindWindow::FindAgain() {
    FindWindow* w = instance();
    w->Findtext()->setText(Globaly::SearchTxt);
    // Clicking runs FindButton_Pressed through its connection, so the search continues from
    // FoundPosition, just past the last match.
    w->FindButton()->click();
}

void FindWindow::Findtext_FocusReceived() { findtext_->setSelection(0, static_cast<int>(findtext_->text().size())); }

void FindWindow::FindButton_Pressed() {
    const QString typed = findtext_->text();
    if (typed.isEmpty() || typed == " ") {
        Dialogs::instance().message("That's very vague. Please provide text for me to find.");
        return;
    }
    Globaly::SearchTxt = typed;
    // The stored text keeps its spaces, but the search and the selection use the trimmed phrase:
    // typing " cat " with a match at 10 selects positions 10 to 13.
    const QString phrase = typed.trimmed();
    const int p = Findit(phrase);
    if (p >= 0) {
        Globaly::CheckFound = true;
        Globaly::LastFound = typed;
        if (QPlainTextEdit* view = textView()) {
            QTextCursor c = view->textCursor();
            c.setPosition(p);
            c.setPosition(p + static_cast<int>(phrase.size()), QTextCursor::KeepAnchor);
            view->setTextCursor(c);
            // The match's line becomes the first one shown.
            view->verticalScrollBar()->setValue(view->document()->findBlock(p).firstLineNumber());
        }
        return;
    }
    // A miss right after a hit on the same text, compared without case, means the search has gone
    // past the last occurrence. Clearing CheckFound afterwards makes the next miss give the plain
    // message.
    if (Globaly::CheckFound && Globaly::LastFound.compare(typed, Qt::CaseInsensitive) == 0)
        Dialogs::instance().message(" I have done a complete search and  '" + Globaly::LastFound +
                                    "'  is no where else to be found.");
    else
        Dialogs::instance().message("Unable to find '" + typed + "'");
    Globaly::CheckFound = false;
}

int FindWindow::Findit(const QString& phrase) {
    QPlainTextEdit* view = textView();
    // The next search starts just after this match, and a miss starts the
    // next one from the top: every occurrence is reached once in turn.
    const int p = view ? DocumentText::indexOf(view->document(), phrase, std::max(Globaly::FoundPosition, 0)) : -1;
    Globaly::FoundPosition = p >= 0 ? p + 1 : 0;
    return p;
}

void FindWindow::CancelButton_Pressed() { close(); }

bool FindWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == findtext_ && event->type() == QEvent::FocusIn)
        HandlerGuard::run([this] { Findtext_FocusReceived(); });
    // The base result is returned, so the field still receives its focus event.
    return QWidget::eventFilter(watched, event);
}

void FindWindow::paintEvent(QPaintEvent* event) {
    // The background is painted before the base class paints.
    Event_Paint();
    QWidget::paintEvent(event);
}

void FindWindow::Event_Paint() { DialogLook::paintBackground(this); }

void FindWindow::keyPressEvent(QKeyEvent* event) {
    // Find is the default button; Close is no cancel button.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            findButton_->click();
            event->accept();
            return;
        // Escape is accepted and dropped, so it neither closes the window nor reaches a parent.
        case Qt::Key_Escape:
            event->accept();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}
