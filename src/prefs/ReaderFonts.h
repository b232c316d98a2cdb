#pragma once
#include <QFont>
#include <QString>

class ReaderLink;

// The text view's and the section list's font family and size in the main
// window; nothing happens without one. Sizes are pixel sizes.
namespace ReaderFonts {
void setTextFamily(ReaderLink* reader, const QString& family);
void setTextSize(ReaderLink* reader, int pixels);
void setListFamily(ReaderLink* reader, const QString& family);
void setListSize(ReaderLink* reader, int pixels);

// The fonts the text view and the section list show, to be put back later.
struct Shown {
    QFont text;
    QFont list;
};
Shown shown(ReaderLink* reader);
void restore(ReaderLink* reader, const Shown& fonts);
}  // namespace ReaderFonts
