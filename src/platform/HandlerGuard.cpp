/*
 * Shows an error's text in a message box through the installed dialog service.
 */
#include "HandlerGuard.h"

#include "Dialogs.h"

namespace HandlerGuard {
void report(const char* what) {
    Dialogs::instance().message(QStringLiteral("An unexpected error has occurred: %1").arg(QString::fromUtf8(what)));
}
}  // namespace HandlerGuard
