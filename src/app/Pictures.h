#pragma once
#include <QPixmap>
#include <QString>

// The bundle's pictures, read from Resources/ the first time they are asked
// for and kept for the rest of the run. A missing file gives a null picture
// and is tried again on the next request.
namespace Pictures {
QPixmap newPageIcon();
QPixmap NOTES_blank();
QPixmap documentsave();
QPixmap book_open();
QPixmap fontsizeIcon();
QPixmap delete_();
QPixmap Add();
QPixmap web_whirl();
QPixmap web_button();
QPixmap closedlock();
QPixmap openLock();
QPixmap tqm2();

int timesRead(const QString& fileName);  // tests
void setFolderForTests(const QString& folder);
void clearCacheForTests();
}  // namespace Pictures
