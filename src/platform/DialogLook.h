#pragma once
#include <QColor>
#include <QFont>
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

// A push button in the dialogs' bold Times. None is pressed by Return unless
// its window makes it the default button.
inline QPushButton* pushButton(QWidget* parent, const char* name, const QString& caption, const QRect& frame) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(frame);
    button->setFont(timesFont(12, true));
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
}  // namespace DialogLook
