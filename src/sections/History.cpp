// The history list and file, and the history sheet.
#include "History.h"

#include "BinaryFile.h"
#include "Dialogs.h"
#include "Errors.h"
#include "Folders.h"
#include "Globaly.h"
#include "HistoryWindow.h"
#include "ListBox.h"
#include "MenuModel.h"
#include "OpenRecentMenuItem.h"
#include "SystemState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Far more than any reader's history of paths; a larger file is not ours.
constexpr qint64 kLargestHistoryFile = 16 * 1024 * 1024;

// A record's data is the document's absolute path in the file system's encoding.
QString rebuildLocation(const QByteArray& data) {
    if (data.isEmpty()) throw UnsupportedFormatError("The stored location is empty.");
    if (data.contains('\0')) throw UnsupportedFormatError("The stored location holds a NUL byte.");
    const QString path = QFile::decodeName(data);
    if (!QDir::isAbsolutePath(path)) throw UnsupportedFormatError("The stored location is not an absolute path.");
    return path;
}

void reportBadRecord(int record, const QString& reason) {
    Dialogs::instance().message("Format error in History\nRecord " + QString::number(record) +
                                " of the history file was skipped.\n" + reason);
}

MenuItem* historyMenu(MenuItem* parent) {
    if (!parent) throw NilObjectError("The History menu is missing.");
    return parent;
}
}  // namespace

History::History() { claim(this); }

History::~History() { release(this); }

void History::GetHistory() {
    HistoryLocation.clear();
    bool skipped = false;
    const QString support = Folders::applicationSupport();
    if (support.isEmpty() || !QFileInfo(support).isDir()) {
        Dialogs::instance().message("Missing Application Support folder. Unable to load history");
        return;
    }
    const QString folder = support + "/Brindlecot";
    const QString path = folder + "/History";
    if (!QFileInfo(folder).isDir() || !QFileInfo::exists(path)) return;
    MenuItem* menu = historyMenu(Parent);
    QByteArray data;
    try {
        // A pipe would block the start-up and a folder fail it: neither is a history.
        data = BinaryFile::readDataFile(path, kLargestHistoryFile);
    } catch (const IOError& e) {
        Dialogs::instance().message("The history could not be read from \"" + path +
                                    "\": " + QString::fromStdString(e.what()));
        return;
    }
    BinaryReader reader(std::move(data));
    if (reader.atEnd()) return;

    int p = 0;
    int record = 0;
    do {
        ++record;
        // A length that is negative or runs past the end leaves nothing
        // trustworthy after it: loading stops there.
        if (reader.remaining() < 4) {
            reportBadRecord(record, "The record's length is cut off.");
            skipped = true;
            break;
        }
        const std::int32_t length = reader.readInt32();
        if (length < 0 || length > reader.remaining()) {
            reportBadRecord(record, "The record's length does not fit the file.");
            skipped = true;
            break;
        }
        const QByteArray data = reader.readBytes(length);
        try {
            const QString file = rebuildLocation(data);
            HistoryLocation.append(file);
            menu->insert(p, new OpenRecentMenuItem(file));
            ++p;
        } catch (const UnsupportedFormatError& e) {
            reportBadRecord(record, QString::fromUtf8(e.what()));
            skipped = true;
        }
        if (SystemState::userCancelled()) break;
    } while (!reader.atEnd());

    menu->setEnabled(true);
    if (skipped) SaveHistory();
}

void History::SaveHistory() {
    const QString support = Folders::applicationSupport();
    const QString folder = support + "/Brindlecot";
    const QString path = folder + "/History";
    if (support.isEmpty() || !QFileInfo(support).isDir()) {
        Dialogs::instance().message("Unable to save to history file. ");
        return;
    }
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        Dialogs::instance().message("Unable to save to history file. \"" + path + "\": its folder \"" + folder +
                                    "\" could not be made.");
        return;
    }
    BinaryWriter writer;
    for (const QString& file : HistoryLocation) {
        const QByteArray data = QFile::encodeName(file);
        writer.writeInt32(static_cast<std::int32_t>(data.size()));
        writer.writeBytes(data);
    }
    try {
        BinaryFile::writeAtomically(path, writer.data());
    } catch (const IOError& e) {
        // The list in memory stays as it is; only the file is behind, and
        // the open or removal that asked for the write goes on.
        Dialogs::instance().message("Unable to save to history file. \"" + path +
                                    "\": " + QString::fromStdString(e.what()));
    }
}

void History::AddToHistory(const QString& file) {
    const QString name = QFileInfo(file).fileName();
    bool matched = false;
    for (const QString& entry : HistoryLocation)
        if (QFileInfo(entry).fileName().compare(name, Qt::CaseInsensitive) == 0) matched = true;
    if (!matched) {
        MenuItem* menu = historyMenu(Parent);
        const QString absolute = QFileInfo(file).absoluteFilePath();
        auto* entry = new OpenRecentMenuItem(absolute);
        const int k = static_cast<int>(HistoryLocation.size());
        HistoryLocation.append(absolute);
        menu->insert(k, entry);
        // An open history sheet lists every entry at its index: a text saved
        // or a document opened while it is up joins it too.
        if (HistoryWindow* sheet = HistoryWindow::existing()) sheet->HistoryBox()->AddRow(name);
        SaveHistory();
    }
    Globaly::LoadingFile = false;
}

void History::showHistoryWindow(QWidget* parent) {
    auto* sheet = HistoryWindow::existing();
    if (!sheet) sheet = new HistoryWindow(parent);
    // Filled afresh: rows of an earlier filling are never shown twice.
    sheet->HistoryBox()->RemoveAllRows();
    for (const QString& file : HistoryLocation) sheet->HistoryBox()->AddRow(QFileInfo(file).fileName());
    sheet->open();
}
