#include "ReaderLink.h"

namespace {
ReaderLink* current = nullptr;
}

ReaderLink* ReaderLink::get() { return current; }
void ReaderLink::set(ReaderLink* link) { current = link; }
