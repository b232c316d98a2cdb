#pragma once
#include <QIcon>
#include <functional>

// The start-up driver: shared state, file types, the application object and
// its menu bar, then the main window, then the event loop.
namespace Startup {
void _EarlyStartup();
void _InitFileTypes();
void _NewAppInstance();
void _ApplicationAddMenuHandlers();
// The launcher's icon at its three sizes; every window of the program shows it.
QIcon applicationIcon();
// Runs the program; `makeDefaultView` opens the main window. Returns the exit status.
int _Main(int argc, char** argv, const std::function<void()>& makeDefaultView);
}  // namespace Startup
