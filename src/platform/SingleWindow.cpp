#include "SingleWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {
// The frame the window manager draws around a window's content. Before a
// window first shows it is not known yet: the window it opens over has the
// same decorations.
QMargins frameOf(const QWidget* window) {
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The start of a span of `length` that lies within [from, from + room), or
// at `from` where it is longer than that: its start (the title bar, the
// left edge) stays in reach.
int within(int start, int length, int from, int room) { return std::max(from, std::min(start, from + room - length)); }
}  // namespace

void placeWindow(QWidget* window, const QWidget* over) {
    QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect frame(QPoint(), window->size().grownBy(frameOf(over ? over : window)));
    frame.moveCenter(over ? over->frameGeometry().center() : area.center());
    window->move(within(frame.left(), frame.width(), area.left(), area.width()),
                 within(frame.top(), frame.height(), area.top(), area.height()));
}
