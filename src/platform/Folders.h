#pragma once
#include <QString>

// The user's special folders and the program's bundle, as Linux lays them out.
namespace Folders {
QString documents();           // ~/Documents
QString applicationSupport();  // ~/.local/share
QString preferences();         // ~/.config
QString music();               // ~/Music
// The program's own files lie in one of two layouts, both found from the
// reader's folder bin/. In the build tree, the helper programs lie beside the
// reader in bin/ and the resources in Resources/ beside bin/. Installed, the
// helpers lie in libexec/brindlecot/ and the resources in
// share/brindlecot/Resources/ beside bin/. Only the build tree is marked (by
// the file named in buildTreeMarker(), which nothing installs), so an install
// always looks in its own folders and one that lacks a folder fails there
// instead of finding another layout's files.
QString bundleContents();                    // the folder that holds bin/
QString bundleResources();                   // the pictures and the help page
QString binDir();                            // the reader's folder, bin/
QString helperProgram(const QString& name);  // textutil or say, by absolute path
bool inBuildTree();                          // decided once, at the first question
QString buildTreeMarker();                   // <bundle>/<its name>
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
