/*
 * Changes and snapshots the fonts of the main window's text view and section list, both reached
 * through a ReaderLink. Each setter copies a control's current font, changes only its family or
 * pixel size and sets it back, so bold and other attributes survive. shown and restore save both
 * fonts and later put them back, so a preview can be undone. A null reader or a missing control
 * makes each call do nothing.
 */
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

// Only a font that differs is set: each one lays the whole text out again.
void put(QWidget* control, const QFont& font) {
    if (control && control->font() != font) control->setFont(font);
}

// A null reader yields null controls, which change and put then ignore.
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

Shown shown(ReaderLink* reader) {
    Shown fonts;
    if (QWidget* view = textView(reader)) fonts.text = view->font();
    if (QWidget* list = sectionList(reader)) fonts.list = list->font();
    return fonts;
}

void restore(ReaderLink* reader, const Shown& fonts) {
    put(textView(reader), fonts.text);
    put(sectionList(reader), fonts.list);
}
}  // namespace ReaderFonts
