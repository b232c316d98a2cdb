#pragma once
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

// Questions the program asks of the desktop: appearance, keyboard, mouse,
// clipboard, cursor, the beep, and quitting.
namespace SystemState {

// Dark mode: Qt 6.4 has no query of its own, so the window palette decides.
bool isDarkMode();
void forceDarkMode(std::optional<bool> dark);  // tests

// Keyboard state read live, not from an event. Command maps to Ctrl and
// Option to Alt.
bool commandKeyDown();
bool optionKeyDown();
bool shiftKeyDown();
// Whether an ordinary key (a Qt::Key value such as Qt::Key_V) is held down,
// tracked by an application event filter.
bool keyDown(int qtKey);
// A key that only modifies others (Shift, Ctrl, Alt, ...): pressed alone it types nothing.
bool isModifierKey(int qtKey);
void installKeyTracker();
// Tests: force keys as held (modifiers as Qt::KeyboardModifiers bits).
void forceModifiers(std::optional<int> modifiers);
void forceKeyDown(int qtKey, bool down);
void resetForcedKeys();

// The installed font families, in the order the Font menu lists them.
QStringList installedFonts();
void setInstalledFontsForTests(std::optional<QStringList> fonts);

QPoint mousePosition();
QString clipboardText();

// The system's "user cancelled" query; nothing on Linux asks for it.
bool userCancelled();

void beep();
int beepCount();  // tests

enum class Cursor { Standard, Wait };
void setCursor(Cursor cursor);
// The wait cursor for as long as it lives; the pointer comes back on every
// way out.
struct WaitCursor {
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
// Before a long step on the UI thread: what a dialog or menu just left on the
// screen is painted over and the cursor change shows, as nothing repaints
// until the step is done. User input waits.
void showScreenNow();

// Asks the application to quit with exit code 0. Safe before the event loop
// runs: the request is queued and honoured once the loop starts.
void quit();
bool quitRequested();
void resetQuitRequest();  // tests
// Tests: a quit is only recorded. An exit with no loop running would make
// every later modal loop return at once.
void recordQuitOnlyForTests(bool onlyRecord);

}  // namespace SystemState
