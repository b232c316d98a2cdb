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
