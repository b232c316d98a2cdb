#pragma once
#include <QCloseEvent>
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include "SystemState.h"

// What the program's dialogs share in their looks.
namespace DialogLook {
inline QFont timesFont(int pixelSize, bool bold) {
    QFont font("Times New Roman");
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// A named label on its frame, in its font and colour.
inline QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& frame, const QFont& font,
                     const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    label->setGeometry(frame);
    label->setFont(font);
    return label;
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
// window manager's close do nothing (QDialog would reject on both).
class ButtonClosedDialog : public QDialog {
public:
    using QDialog::QDialog;
    // What the sheet's buttons call to close it.
    void closeByButton() {
        byButton_ = true;
        close();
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
        if (!byButton_) {
            event->ignore();
            return;
        }
        QDialog::closeEvent(event);
    }

private:
    bool byButton_ = false;
};
}  // namespace DialogLook
