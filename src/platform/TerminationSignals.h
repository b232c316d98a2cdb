#pragma once
#include <functional>

// SIGTERM and SIGHUP (logout, shutdown, kill) end the program as a quit
// does, after the program has done what must not be lost. The signal
// handler only writes a byte to a socket pair; the work runs in the event
// loop, where anything may be called.
namespace TerminationSignals {
// Installs the handlers once; needs the application object. A SIGHUP that
// was ignored when the program started (nohup) stays ignored.
void install();
// What runs before the quit when a signal arrives (replaces the last one).
// The quit follows only when it answers true: false means that something
// would be lost, and the program keeps running.
void setBeforeQuit(std::function<bool()> beforeQuit);
}  // namespace TerminationSignals
