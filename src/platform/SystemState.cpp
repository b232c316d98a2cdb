/*
 * Answers desktop questions from process-wide variables: each query returns a value forced by
 * tests if one is set, else asks Qt. Held keys are tracked by a KeyTracker installed once on qApp,
 * and keyDown() combines them with forced keys. quit() records the request and queues the exit,
 * unless tests asked for recording only.
 */
#include "SystemState.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPalette>
#include <QSet>
#include <QTimer>

namespace {
std::optional<bool> forcedDark;
std::optional<QStringList> forcedFonts;
std::optional<int> forcedModifiers;
QSet<int> forcedKeys;
QSet<int> heldKeys;
int beeps = 0;
bool quitAsked = false;
bool quitOnlyRecorded = false;

class KeyTracker : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the window-level events: the same key also travels through
        // every widget on its way, which changes nothing here.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Auto-repeat events are skipped, so a repeated release never removes a key that is
            // still held.
            if (!key->isAutoRepeat()) {
                if (event->type() == QEvent::KeyPress)
                    heldKeys.insert(key->key());
                else
                    heldKeys.remove(key->key());
            }
        } else if (event->type() == QEvent::ApplicationDeactivate) {
            // Releases that happen while another application has focus never arrive, so every key
            // is forgotten on deactivation.
            heldKeys.clear();
        }
        return QObject::eventFilter(watched, event);
    }
};

Qt::KeyboardModifiers modifiers() {
    // Forced modifiers replace the live query entirely rather than adding to it.
    if (forcedModifiers) return Qt::KeyboardModifiers(*forcedModifiers);
    return QGuiApplication::queryKeyboardModifiers();
}
}  // namespace

namespace SystemState {

QStringList installedFonts() { return forcedFonts ? *forcedFonts : QFontDatabase::families(); }
void setInstalledFontsForTests(std::optional<QStringList> fonts) { forcedFonts = std::move(fonts); }

bool isDarkMode() {
    if (forcedDark) return *forcedDark;
    // Lightness runs from 0 to 255, and a window colour below 128 counts as dark.
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}
void forceDarkMode(std::optional<bool> dark) { forcedDark = dark; }

bool commandKeyDown() { return modifiers() & Qt::ControlModifier; }
bool optionKeyDown() { return modifiers() & Qt::AltModifier; }
bool shiftKeyDown() { return modifiers() & Qt::ShiftModifier; }
bool keyDown(int qtKey) { return forcedKeys.contains(qtKey) || heldKeys.contains(qtKey); }

bool isModifierKey(int qtKey) {
    return qtKey == Qt::Key_Shift || qtKey == Qt::Key_Control || qtKey == Qt::Key_Alt || qtKey == Qt::Key_Meta ||
           qtKey == Qt::Key_AltGr || qtKey == Qt::Key_CapsLock || qtKey == Qt::Key_Super_L || qtKey == Qt::Key_Super_R;
}

void installKeyTracker() {
    // The static pointer makes later calls no-ops. Without qApp nothing is installed, so a later
    // call can still install the tracker.
    static KeyTracker* tracker = nullptr;
    if (!tracker && qApp) {
        tracker = new KeyTracker;
        // Owned by qApp, so it is deleted together with the application.
        tracker->setParent(qApp);
        qApp->installEventFilter(tracker);
    }
}

void forceModifiers(std::optional<int> mods) { forcedModifiers = mods; }
void forceKeyDown(int qtKey, bool down) {
    if (down)
        forcedKeys.insert(qtKey);
    else
        forcedKeys.remove(qtKey);
}
void resetForcedKeys() {
    forcedModifiers.reset();
    forcedKeys.clear();
    // Keys held from real events are dropped too, so they cannot carry over from one test to the
    // next.
    heldKeys.clear();
}

QPoint mousePosition() { return QCursor::pos(); }
QString clipboardText() { return QGuiApplication::clipboard()->text(); }
bool userCancelled() { return false; }

void beep() {
    // Counted even though the system may play no sound.
    ++beeps;
    QApplication::beep();
}
int beepCount() { return beeps; }

void setCursor(Cursor cursor) {
    // Each call first removes the top override cursor, so repeated Wait calls never stack up more
    // than one.
    QGuiApplication::restoreOverrideCursor();
    if (cursor == Cursor::Wait) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::WaitCursor() { setCursor(Cursor::Wait); }
WaitCursor::~WaitCursor() { setCursor(Cursor::Standard); }

void showScreenNow() {
    // Twice: the window system answers a closed window with repaints of what
    // lay below it, which come back as events of their own. Network replies
    // and finished processes wait for the step to end, as before.
    for (int i = 0; i < 2; ++i)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

void quit() {
    quitAsked = true;
    if (quitOnlyRecorded) return;
    // quit() before exec() is lost, so it is queued for the running loop.
    QTimer::singleShot(0, qApp, [] {
        // The flag is read again when the timer fires, so a resetQuitRequest() before then cancels
        // the exit.
        if (quitAsked) QCoreApplication::exit(0);
    });
}
bool quitRequested() { return quitAsked; }
void resetQuitRequest() { quitAsked = false; }
void recordQuitOnlyForTests(bool onlyRecord) { quitOnlyRecorded = onlyRecord; }

}  // namespace SystemState
