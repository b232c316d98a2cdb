/*
 * Loads the bundle's pictures by file name when they are first asked for and caches them for the
 * run. Every named accessor goes through one helper, which also counts the real reads of each name
 * for tests.
 */
#include "Pictures.h"

#include "Folders.h"

#include <QHash>

namespace {
QHash<QString, QPixmap>& cache() {
    static QHash<QString, QPixmap> c;
    return c;
}
QHash<QString, int>& reads() {
    static QHash<QString, int> r;
    return r;
}

QString& folderOverride() {
    static QString folder;
    return folder;
}

QPixmap picture(const QString& fileName) {
    // operator[] inserts a null entry on a miss, and any null entry, cached or new, triggers a
    // read; a missing file therefore stays null and is read again on the next request.
    QPixmap& cached = cache()[fileName];
    if (cached.isNull()) {
        ++reads()[fileName];
        const QString folder = folderOverride().isEmpty() ? Folders::bundleResources() : folderOverride();
        cached = QPixmap(folder + "/" + fileName);
    }
    return cached;
}
}  // namespace

namespace Pictures {
QPixmap newPageIcon() { return picture("newPageIcon.png"); }
QPixmap NOTES_blank() { return picture("NOTES_blank.png"); }
QPixmap documentsave() { return picture("document-save.png"); }
QPixmap book_open() { return picture("book_open.png"); }
QPixmap fontsizeIcon() { return picture("fontsizeIcon.png"); }
QPixmap delete_() { return picture("delete.png"); }
QPixmap Add() { return picture("Add.png"); }
QPixmap web_whirl() { return picture("web_whirl.png"); }
QPixmap web_button() { return picture("web_button.png"); }
QPixmap closedlock() { return picture("closedlock.png"); }
QPixmap openLock() { return picture("openLock.png"); }
QPixmap tqm2() { return picture("tqm2.png"); }

int timesRead(const QString& fileName) { return reads().value(fileName); }
void setFolderForTests(const QString& folder) { folderOverride() = folder; }
// Also drops the folder override, so later reads go back to Resources.
void clearCacheForTests() {
    folderOverride().clear();
    cache().clear();
    reads().clear();
}
}  // namespace Pictures
