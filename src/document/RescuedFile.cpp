#include "RescuedFile.h"

#include "BinaryFile.h"
#include "Errors.h"
#include "Folders.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace RescuedFile {
QString folder(const QString& kind) { return Folders::applicationSupport() + "/Brindlecot/" + kind; }

QString write(const QString& folder, const QString& name, const QString& extension, const QByteArray& bytes) {
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) throw IOError("the folder could not be made");
    // Named after the work and the moment, so that each rescue is a file of
    // its own that replaces nothing.
    const QString base = QString::fromUtf8(BinaryFile::utf8Fitting(name, 160)) + " " +
                         QDateTime::currentDateTime().toString("yyyy-MM-dd HH.mm.ss");
    for (int n = 1; n <= 100; ++n) {
        const QString path = folder + "/" + base + (n > 1 ? " " + QString::number(n) : QString()) + extension;
        if (BinaryFile::writeNewFile(path, bytes)) return path;
    }
    throw IOError("every name for it is taken");
}
}  // namespace RescuedFile
