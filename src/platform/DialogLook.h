#pragma once
#include <QCloseEvent>
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "SystemState.h"

// What the program's dialogs share in their looks.
namespace DialogLook {
inline QFont timesFont(int pixelSize, bool bold) {
    QFont font("Times New Roman");
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// WCAG 2 contrast ratio of two colours, from 1 (none) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);
// `colour` where it stands out from `background` by `ratio` (4.5:1 for
// text), else the nearest shade of it that does: lighter on a dark
// background, darker on a light one.
QColor readableOn(const QColor& colour, const QColor& background, double ratio = 4.5);

// The colour of a label's text. Outside dark mode it is the window's fixed
// colour. In dark mode the system's background shows behind the label, so a
// fixed colour stays only where it reads there; else the system's text colour.
QColor textColour(const QColor& fixed);
// Gives a label its text colour, and again whenever the system's colours change.
void setTextColour(QWidget* label, const QColor& fixed);
// Runs `apply` now and again whenever the system's colours change, for as
// long as `widget` lives.
void followSystemColours(QWidget* widget, const std::function<void()>& apply);

// A text field that is white with black text in either mode; its hint text
// is a grey that reads on the white.
void whiteField(QWidget* field);

// A toolbar picture as the current mode shows it: unchanged outside dark
// mode; in dark mode its dark strokes get a light halo and its dark colours
// a lighter shade, so that they stand out on the dark bar.
QPixmap toolbarPicture(const QPixmap& picture);

// Where a label lies. On the window's background, which in dark mode is the
// system's own, its fixed colour gives way where it would not read there;
// on a picture or fill of the window's own, the same in either mode, the
// fixed colour stays.
enum class Ground { Window, Own };

// A named label on its frame, in its colour and the system font: text to
// read, not to select or click.
inline QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& frame, const QColor& colour,
                     Ground ground = Ground::Window) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (ground == Ground::Window) {
        setTextColour(label, colour);
    } else {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, colour);
        label->setPalette(p);
    }
    label->setGeometry(frame);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// The same in its own font.
inline QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& frame, const QFont& font,
                     const QColor& colour, Ground ground = Ground::Window) {
    QLabel* made = label(parent, name, text, frame, colour, ground);
    made->setFont(font);
    return made;
}

// A named push button on its frame; it becomes the default button only
// where a window says so.
inline QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& frame) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(frame);
    button->setAutoDefault(false);
    return button;
}

// The fixed background (grey unless a window has its own) shows only
// outside dark mode; in dark mode the system's window background stays.
// Call at the start of paintEvent.
inline void paintBackground(QWidget* window, const QColor& colour = QColor(0x7F, 0x7F, 0x7F)) {
    if (SystemState::isDarkMode()) return;
    QPainter painter(window);
    painter.fillRect(window->rect(), colour);
}

// A sheet that leaves the screen only through its own buttons: Escape and the
// window manager's close do nothing (QDialog would reject on both), except
// that a close box, where the sheet shows one, closes it as Cancel would.
class ButtonClosedDialog : public QDialog {
public:
    using QDialog::QDialog;
    // What the sheet's buttons call to close it.
    void closeByButton() {
        byButton_ = true;
        close();
    }
    // The button whose answer stands when the sheet ends unanswered (its
    // loop ended while it was up, as when the program quits): its Cancel,
    // so that no caller reads the silence as anything else.
    void setUnansweredButton(QAbstractButton* button) { unansweredButton_ = button; }
    void endUnanswered() {
        if (unansweredButton_ && isVisible()) unansweredButton_->click();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (!byButton_ && !(windowFlags() & Qt::WindowCloseButtonHint)) {
            event->ignore();
            return;
        }
        QDialog::closeEvent(event);
    }

private:
    bool byButton_ = false;
    QPointer<QAbstractButton> unansweredButton_;
};
}  // namespace DialogLook
