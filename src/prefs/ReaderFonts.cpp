#include "ReaderFonts.h"

#include "ListBox.h"
#include "ReaderLink.h"

#include <QPlainTextEdit>

namespace {
template <class Edit>
void change(QWidget* control, Edit&& edit) {
    if (!control) return;
    QFont font = control->font();
    edit(font);
    control->setFont(font);
}

QWidget* textView(ReaderLink* reader) { return reader ? reader->textView() : nullptr; }
QWidget* sectionList(ReaderLink* reader) { return reader ? reader->sectionList() : nullptr; }
}  // namespace

namespace ReaderFonts {
void setTextFamily(ReaderLink* reader, const QString& family) {
    change(textView(reader), [&](QFont& f) { f.setFamily(family); });
}
void setTextSize(ReaderLink* reader, int pixels) {
    change(textView(reader), [&](QFont& f) { f.setPixelSize(pixels); });
}
void setListFamily(ReaderLink* reader, const QString& family) {
    change(sectionList(reader), [&](QFont& f) { f.setFamily(family); });
}
void setListSize(ReaderLink* reader, int pixels) {
    change(sectionList(reader), [&](QFont& f) { f.setPixelSize(pixels); });
}
}  // namespace ReaderFonts
