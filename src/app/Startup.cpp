#include "Startup.h"

#include "App.h"
#include "FileTypes.h"
#include "Folders.h"
#include "Globaly.h"
#include "HandlerGuard.h"
#include "Menu.h"
#include "SystemState.h"
#include "TerminationSignals.h"

#include <QApplication>

namespace Startup {
void _InitFileTypes() { FileTypes::_Initialize(); }

void _NewAppInstance() {
    // The menu bar is set before any window exists: the main window's
    // opening looks the History menu up in it.
    App::instance().setMenuBar(Menu::instance());
}

void _ApplicationAddMenuHandlers() {}

QIcon applicationIcon() {
    QIcon icon;
    // Each size as drawn; Qt scales the nearest for any other.
    for (int size : {48, 128, 256}) icon.addFile(QString(":/icons/brindlecot-%1.png").arg(size));
    return icon;
}

void _EarlyStartup() {
    // High-resolution drawing is on by default in Qt 6; dark mode follows the
    // desktop's palette.
    Folders::ensureBaseFolders();
    SystemState::installKeyTracker();
    _InitFileTypes();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
}

int _Main(int argc, char** argv, const std::function<void()>& makeDefaultView) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Brindlecot");
    QApplication::setApplicationVersion(App::instance().ShortVersion);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(applicationIcon());
    // The launcher's name: the desktop shows the window under the launcher's
    // entry and icon (Wayland's app id, KDE's desktop-file hint) without
    // guessing from the window's class.
    QApplication::setDesktopFileName("brindlecot");
    // A logout or a kill ends the program through the event loop, after
    // what the main window asks to run first.
    TerminationSignals::install();
    Globaly::reset();
    int status = 0;
    HandlerGuard::run([&] {
        _EarlyStartup();
        makeDefaultView();
    });
    status = QApplication::exec();
    return status;
}
}  // namespace Startup
