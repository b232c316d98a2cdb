#include "FirstRun.h"

#include "BinaryFile.h"
#include "Errors.h"
#include "Folders.h"
#include "LegacyMigration.h"
#include "TermsWindow.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The marker is 3 bytes and only its first PString (at most 256 bytes) is
// read; a file far larger than that is not the marker.
constexpr qint64 kLargestMarker = 4096;
}  // namespace

namespace FirstRun {
QString markerPath() { return Folders::preferences() + "/Brindlecot Prefs"; }

bool FirstTimeCheck() {
    if (!QFileInfo::exists(markerPath())) return false;
    try {
        // A pipe in the marker's place would block the start for good.
        BinaryReader marker(BinaryFile::readDataFile(markerPath(), kLargestMarker));
        return marker.readPString().compare("Ok", Qt::CaseInsensitive) == 0;
    } catch (const IOError&) {
        // Unreadable, too short or not a file: the terms show again, and Agree
        // rewrites it.
        return false;
    }
}

void writeMarker() {
    QDir().mkpath(Folders::preferences());
    BinaryWriter marker;
    marker.writePString("Ok");
    BinaryFile::writeAtomically(markerPath(), marker.data());
}

void OpenCheck(const std::function<void()>& hideMainWindow, std::function<void()> showMainWindow) {
    if (FirstTimeCheck()) {
        LegacyMigration migration;
        migration.UpdateBRC();
        migration.MoveFiles();
        migration.MoveHistory();
        migration.reportLeftBehind();
        return;
    }
    // The opening goes on at once with the main window hidden; the terms
    // window does not wait for an answer.
    hideMainWindow();
    TermsWindow* terms = TermsWindow::instance();
    terms->showMainWindow = std::move(showMainWindow);
    terms->show();
}
}  // namespace FirstRun
