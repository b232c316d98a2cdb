#pragma once
#include <QByteArray>
#include <QString>

// What the user typed and has not saved, when a termination signal ends the
// program and the work cannot go where it belongs: it is kept in a new file
// of its own in ~/.local/share/Brindlecot, which the one message names.
namespace RescuedFile {
// What keeping one kind of work came to.
struct Outcome {
    // False when the work is in no file: the program must not end.
    bool kept = true;
    // What the user is told; "" when there is nothing to tell.
    QString report;
};

// ~/.local/share/Brindlecot/<kind>
QString folder(const QString& kind);
// Writes `bytes` to a new file in `folder` (made when missing), named after
// `name` (cut to a sensible length) and the moment: "<name> <date> <time>",
// a number after that when the name is taken, then `extension`. Nothing is
// replaced and no link followed. Returns the file's path; throws IOError
// when the folder cannot be made, the file cannot be written or every name
// is taken.
QString write(const QString& folder, const QString& name, const QString& extension, const QByteArray& bytes);
}  // namespace RescuedFile
