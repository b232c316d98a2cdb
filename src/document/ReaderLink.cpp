#include "ReaderLink.h"

namespace {
ReaderLink* current = nullptr;
}

ReaderLink* ReaderLink::get() { return current; }
void ReaderLink::set(ReaderLink* link) { current = link; }

QString ReaderLink::baseName(const QString& fileName) {
    const qsizetype dot = fileName.indexOf('.');
    return dot < 0 ? fileName : fileName.left(dot);
}
