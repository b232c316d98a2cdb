#pragma once
#include <exception>
#include <type_traits>
#include <utility>

#include "Errors.h"

// No exception may cross a Qt event: every handler runs through here. An
// unhandled error is reported in a message box and the program keeps running.
namespace HandlerGuard {
void report(const char* what);

template <class F>
auto run(F&& f) -> decltype(f()) {
    using R = decltype(f());
    try {
        return std::forward<F>(f)();
    } catch (const QuitRequest&) {
    } catch (const std::exception& e) {
        report(e.what());
    } catch (...) {
        report("unknown error");
    }
    if constexpr (!std::is_void_v<R>) return R{};
}
}  // namespace HandlerGuard

// A handler as a callable that runs through the guard: guarded(this,
// &X::Handler) for handlers of the object itself, guarded(this,
// &X::Control_Event, control) for handlers that take their control first.
template <class Obj, class R, class... Args>
auto guarded(Obj* obj, R (Obj::*handler)(Args...)) {
    return [obj, handler](Args... args) -> R {
        return HandlerGuard::run([&]() -> R { return (obj->*handler)(std::forward<Args>(args)...); });
    };
}

template <class Obj, class R, class Control, class... Args>
auto guarded(Obj* obj, R (Obj::*handler)(Control*, Args...), Control* control) {
    return [obj, handler, control](Args... args) -> R {
        return HandlerGuard::run([&]() -> R { return (obj->*handler)(control, std::forward<Args>(args)...); });
    };
}
