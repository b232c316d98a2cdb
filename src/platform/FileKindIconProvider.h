#pragma once
#include <QAbstractFileIconProvider>
#include <QIcon>

// Icons and type texts for the file dialogs, decided from a file's name and
// kind (folder, file, link, drive) alone. It never opens a file: Qt's own
// providers read a file's first bytes to guess its type, on the UI thread,
// and one read that blocks (a device, a stalled network mount) froze the
// dialog for good.
class FileKindIconProvider : public QAbstractFileIconProvider {
public:
    // Takes its icons from the application's style: make it on the UI thread.
    FileKindIconProvider();

    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    // "Folder", "Drive", "Shortcut" (a link to nothing), "Unknown" (a pipe, a
    // device), or for a file the type its name's extension stands for.
    QString type(const QFileInfo& info) const override;

private:
    QIcon computer_, desktop_, trashcan_, network_, drive_, folder_, file_, folderLink_, fileLink_;
};
