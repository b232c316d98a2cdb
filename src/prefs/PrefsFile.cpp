#include "PrefsFile.h"

#include "BinaryFile.h"
#include "Errors.h"
#include "Folders.h"
#include "ReaderFonts.h"
#include "ReaderLink.h"
#include "SystemState.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <algorithm>

namespace {
// Written on every save and never given a meaning when read.
const char* const kColours[] = {"&c000000", "&cffffff", "&c0000ff"};
constexpr int kMaxFieldValue = 9999;
// The writer writes one record of at most 555 bytes (45 and two names of up
// to 255). The readers still take several records; a file over this is
// damaged and gives nothing, where 100 MB of zeros would be millions of
// valid records to apply one after another.
constexpr qint64 kLargestPrefsFile = 4096;
}  // namespace

QString PrefsFile::path() { return Folders::applicationSupport() + "/Brindlecot/Prefs"; }

QByteArray PrefsFile::encode(const PrefsRecord& record) {
    BinaryWriter writer;
    writer.writeInt32(record.height.value_or(kMinHeight));
    writer.writeInt32(record.width.value_or(kMinWidth));
    writer.writeInt32(record.textSizeRow.value_or(2));
    writer.writePString(record.textFont.value_or(QString()));
    writer.writePString(record.listFont.value_or(QString()));
    writer.writeInt32(record.listSizeRow.value_or(0));
    for (const char* colour : kColours) writer.writePString(QString::fromLatin1(colour));
    return writer.data();
}

QList<PrefsRecord> PrefsFile::decode(const QByteArray& bytes) {
    QList<PrefsRecord> records;
    BinaryReader reader(bytes);
    while (!reader.atEnd()) {
        PrefsRecord record;
        try {
            record.height = reader.readInt32();
            record.width = reader.readInt32();
            record.textSizeRow = reader.readInt32();
            record.textFont = reader.readPString();
            record.listFont = reader.readPString();
            record.listSizeRow = reader.readInt32();
            for (int i = 0; i < 3; ++i) reader.readPString();
        } catch (const IOError&) {
            // Cut short: what was read whole still counts, nothing after it.
            records << record;
            break;
        }
        records << record;
    }
    return records;
}

QList<PrefsRecord> PrefsFile::read() {
    // Readers never create the folders; a missing file is no preferences.
    if (!QFileInfo::exists(path())) return {};
    try {
        return decode(BinaryFile::readDataFile(path(), kLargestPrefsFile));
    } catch (const IOError&) {
        return {};
    }
}

bool PrefsFile::write(const PrefsRecord& record) {
    const QDir support(Folders::applicationSupport());
    if (!support.exists()) return false;
    if (!support.exists("Brindlecot")) support.mkdir("Brindlecot");
    if (!QFileInfo(support.filePath("Brindlecot")).isDir()) return false;
    try {
        BinaryFile::writeAtomically(path(), encode(record));
    } catch (const IOError&) {
        return false;
    }
    return true;
}

int PrefsFile::storedWidth(int width) { return std::clamp(width, kMinWidth, kMaxFieldValue); }
int PrefsFile::storedHeight(int height) { return std::clamp(height, kMinHeight, kMaxFieldValue); }

int PrefsFile::fontIndex(const QStringList& fonts, const QString& name) {
    for (int i = 0; i < fonts.size(); ++i)
        if (fonts.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void PrefsFile::applyToReader(ReaderLink& reader) {
    const QList<PrefsRecord> records = read();
    if (records.isEmpty()) return;
    const QStringList fonts = SystemState::installedFonts();
    QMainWindow* window = reader.readerWindow();
    for (const PrefsRecord& r : records) {
        if (r.height) reader.resizeByProgram(window->width(), storedHeight(*r.height));
        if (r.width) reader.resizeByProgram(storedWidth(*r.width), window->height());
        if (r.textSizeRow && isSizeRow(*r.textSizeRow)) {
            ReaderFonts::setTextSize(&reader, 12 + *r.textSizeRow);
            reader.checkFontSizeEntry(*r.textSizeRow);
        }
        if (r.listFont && fontIndex(fonts, *r.listFont) >= 0) ReaderFonts::setListFamily(&reader, *r.listFont);
        if (r.listSizeRow && isSizeRow(*r.listSizeRow)) ReaderFonts::setListSize(&reader, 12 + *r.listSizeRow);
        if (r.textFont) {
            // A font no longer installed leaves the text and the Font menu as they are.
            const int i = fontIndex(fonts, *r.textFont);
            if (i >= 0 && i != reader.checkedFontEntry()) {
                ReaderFonts::setTextFamily(&reader, fonts.at(i));
                reader.checkFontEntry(i);
            }
        }
    }
}
