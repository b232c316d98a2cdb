#pragma once
#include <QString>
#include <functional>

// The first-run check at the start of the main window's opening: whether the
// terms were agreed to, recorded by a small marker file in the Preferences
// folder. The main window hands in how it is hidden and shown, so this layer
// never needs the window itself.
namespace FirstRun {
// Preferences/"Brindlecot Prefs".
QString markerPath();
// True when the marker's first PString is "Ok" in any letter case. A marker
// that is missing, short or cannot be read counts as not agreed.
bool FirstTimeCheck();
// Writes the 3-byte marker, creating the Preferences folder when it is
// missing. Throws IOError when it cannot be written.
void writeMarker();
// Agreed: the legacy data is moved into place, and what stays behind is
// named once. Not agreed: the main window
// is hidden and the terms window shows; Agree calls `showMainWindow`.
void OpenCheck(const std::function<void()>& hideMainWindow, std::function<void()> showMainWindow);
}  // namespace FirstRun
