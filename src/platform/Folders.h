#pragma once
#include <QString>

// The user's special folders and the program's bundle, as Linux lays them out.
namespace Folders {
QString documents();           // ~/Documents
QString applicationSupport();  // ~/.local/share
QString preferences();         // ~/.config
QString music();               // ~/Music
QString bundleContents();      // the folder that holds bin/ and Resources/
QString bundleResources();     // <bundle>/Resources
QString binDir();              // <bundle>/bin
// A fresh home may lack the base folders; the program's own folders below
// them are created by the writers, never by the readers.
void ensureBaseFolders();
// Whether a name taken from data may name a file inside one folder: not
// empty, not "." or "..", no "/" and no NUL.
bool isPlainFileName(const QString& name);
// Whether anything is at `path`: a file, a folder, a pipe, or a link even
// when it leads nowhere.
bool taken(const QString& path);
}  // namespace Folders
