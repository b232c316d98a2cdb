#include "TerminationSignals.h"

#include "HandlerGuard.h"
#include "SystemState.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace {
// [0] is written by the handler, [1] read by the event loop.
int sockets[2] = {-1, -1};

std::function<bool()>& beforeQuitHook() {
    static std::function<bool()> hook;
    return hook;
}

void onSignal(int) {
    // Only async-signal-safe calls here; a full pipe already holds a wake-up.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(sockets[0], &byte, 1);
    errno = saved;
}

void onWakeUp() {
    char bytes[64];
    while (::read(sockets[1], bytes, sizeof bytes) > 0) {
    }
    // A second signal while the first is still being handled (a message
    // box is open) adds nothing: the first one quits once it is answered.
    static bool running = false;
    if (running) return;
    running = true;
    // A hook that failed unexpectedly cannot say that nothing is lost.
    const std::function<bool()>& hook = beforeQuitHook();
    const bool mayQuit = !hook || HandlerGuard::run(hook);
    running = false;
    if (mayQuit) SystemState::quit();
}

bool ignoredAtStartUp(int signal) {
    struct sigaction current = {};
    return ::sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == SIG_IGN;
}
}  // namespace

namespace TerminationSignals {
void install() {
    if (sockets[0] >= 0 || !QCoreApplication::instance()) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets) != 0) return;
    auto* notifier = new QSocketNotifier(sockets[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { onWakeUp(); });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    // Started with hang-ups ignored (nohup), the program outlives its terminal.
    if (!ignoredAtStartUp(SIGHUP)) ::sigaction(SIGHUP, &action, nullptr);
}

void setBeforeQuit(std::function<bool()> beforeQuit) { beforeQuitHook() = std::move(beforeQuit); }
}  // namespace TerminationSignals
