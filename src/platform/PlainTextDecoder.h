#pragma once
#include <QByteArray>
#include <QString>

// How the program reads a plain text of unknown encoding: UTF-8 when the
// bytes are valid UTF-8, else Windows-1252, so that no letter of an older
// file turns into a replacement character.
namespace PlainTextDecoder {
// Windows-1252: Latin-1 apart from 0x80-0x9F. The five unassigned bytes keep
// their C1 code points, so every byte stays a character of its own.
QString fromWindows1252(const QByteArray& bytes);
// UTF-8 when valid, Windows-1252 otherwise.
QString decode(const QByteArray& bytes);
}  // namespace PlainTextDecoder
