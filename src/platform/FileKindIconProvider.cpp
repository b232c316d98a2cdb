/*
 * Decides the file dialogs' icons and type texts from a QFileInfo's path, link, folder and file
 * flags and its name's extension, using icons taken once from the application style at
 * construction.
 */
#include "FileKindIconProvider.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QStyle>

namespace {
// An empty path or a root path counts as a drive, so both icon() and type() answer "drive" before
// any other test.
bool isDrive(const QFileInfo& info) { return info.filePath().isEmpty() || info.isRoot(); }
}  // namespace

FileKindIconProvider::FileKindIconProvider() {
    const QStyle* style = QApplication::style();
    computer_ = style->standardIcon(QStyle::SP_ComputerIcon);
    desktop_ = style->standardIcon(QStyle::SP_DesktopIcon);
    trashcan_ = style->standardIcon(QStyle::SP_TrashIcon);
    network_ = style->standardIcon(QStyle::SP_DriveNetIcon);
    drive_ = style->standardIcon(QStyle::SP_DriveHDIcon);
    folder_ = style->standardIcon(QStyle::SP_DirIcon);
    file_ = style->standardIcon(QStyle::SP_FileIcon);
    folderLink_ = style->standardIcon(QStyle::SP_DirLinkIcon);
    fileLink_ = style->standardIcon(QStyle::SP_FileLinkIcon);
}

QIcon FileKindIconProvider::icon(IconType type) const {
    switch (type) {
    case Computer: return computer_;
    case Desktop: return desktop_;
    case Trashcan: return trashcan_;
    case Network: return network_;
    case Drive: return drive_;
    case Folder: return folder_;
    case File: break;
    }
    return file_;
}

QIcon FileKindIconProvider::icon(const QFileInfo& info) const {
    if (isDrive(info)) return drive_;
    // A link to a folder gets the folder-link icon; any other link, even one leading nowhere, gets
    // the file-link icon.
    if (info.isSymLink()) return info.isDir() ? folderLink_ : fileLink_;
    return info.isDir() ? folder_ : file_;
}

QString FileKindIconProvider::type(const QFileInfo& info) const {
    if (isDrive(info)) return QStringLiteral("Drive");
    if (info.isDir()) return QStringLiteral("Folder");
    if (info.isFile()) {
        // By the name alone (not even the path): this lookup reads nothing.
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        // Some types carry no comment text; their MIME name, such as "text/plain", stands in then.
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }
    // isDir and isFile follow links, so only a link whose target is missing reaches here.
    if (info.isSymLink()) return QStringLiteral("Shortcut");
    return QStringLiteral("Unknown");
}
