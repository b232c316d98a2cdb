#pragma once
#include <QCloseEvent>
#include <QWidget>

#include "HandlerGuard.h"
#include "SingleInstance.h"

// Where a window shows first: centred over `over` (over the centre of the
// screen when there is none), and moved in as far as it takes to lie wholly
// on that screen, frame and title bar included, so that it never opens
// partly out of reach; one larger than the screen keeps its top left corner
// on it. Call it before the window first shows.
void placeWindow(QWidget* window, const QWidget* over = nullptr);

// A window of which the program shows one at a time (see SingleInstance),
// opened and closed the way all of the program's windows are. T declares
// `friend SingleWindow;` so that its steps can be run from here.
template <class T, class Base = QWidget>
class SingleWindow : public Base, public SingleInstance<T> {
public:
    // Shows the window in front of the others, as the active window.
    void present() {
        this->show();
        this->raise();
        this->activateWindow();
    }

protected:
    enum class WhenClosed {
        Deleted,       // the window deletes itself once it has closed
        KeptForCaller  // the caller reads the answer from it, then deletes it
    };

    explicit SingleWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {}) : Base(parent, flags) {}
    ~SingleWindow() override { SingleInstance<T>::release(self_); }

    // T's constructor calls this once T's members exist. The window becomes
    // the single instance first, so that a call made during its opening
    // never builds a second one; then T::Layout applies the window's
    // settings, T::_CreateControls0 makes its controls, and the opening
    // event, where T has one, runs through the handler guard.
    void openWindow(WhenClosed whenClosed, void (T::*opening)() = nullptr) {
        T* self = static_cast<T*>(this);
        self_ = self;
        SingleInstance<T>::claim(self);
        if (whenClosed == WhenClosed::Deleted) this->setAttribute(Qt::WA_DeleteOnClose);
        self->Layout();
        self->_CreateControls0();
        if (opening) HandlerGuard::run([self, opening] { (self->*opening)(); });
    }

    // A closed window is gone at once, though Qt deletes it later: the next
    // instance() makes a new one, also when the window closed itself during
    // its own opening. A window with rules of its own for closing calls this
    // where it lets the close go on.
    void closeEvent(QCloseEvent* event) override {
        Base::closeEvent(event);
        if (event->isAccepted()) SingleInstance<T>::release(self_);
    }

private:
    T* self_ = nullptr;
};
