#pragma once
#include <QColor>
#include <QFont>
#include <QPainter>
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

// The fixed grey background shows only outside dark mode; in dark mode the
// system's window background stays. Call at the start of paintEvent.
inline void paintBackground(QWidget* window) {
    if (SystemState::isDarkMode()) return;
    QPainter painter(window);
    painter.fillRect(window->rect(), QColor(0x7F, 0x7F, 0x7F));
}
}  // namespace DialogLook
