/*
 * A file-level pointer holds the registered ReaderLink for get and set; textArea and
 * setButtonEnabled build on its virtual answers.
 */
#include "ReaderLink.h"

#include "Toolbar.h"
#include "subTextArea.h"

namespace {
ReaderLink* current = nullptr;
}

ReaderLink* ReaderLink::get() { return current; }
void ReaderLink::set(ReaderLink* link) { current = link; }

subTextArea* ReaderLink::textArea() { return qobject_cast<subTextArea*>(textView()); }

void ReaderLink::setButtonEnabled(const QString& name, bool enabled) {
    // A name with no button changes nothing.
    if (DesktopToolbarButton* button = toolbarButton(name)) button->setEnabled(enabled);
}
