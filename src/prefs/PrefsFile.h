#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class ReaderLink;

// One record of the preferences file. A record read from a damaged file
// holds only the fields that were read whole.
struct PrefsRecord {
    std::optional<int> height;
    std::optional<int> width;
    std::optional<int> textSizeRow;  // text size 12 + row
    std::optional<QString> textFont;
    std::optional<QString> listFont;
    std::optional<int> listSizeRow;  // section list size 12 + row
};

// Application Support/Brindlecot/Prefs: records of Int32 height, width and
// text-size row, PString text and list fonts, Int32 list-size row and three
// fixed colour texts. The writer writes one record; readers read them all,
// the last one winning.
class PrefsFile {
public:
    static constexpr int kSizeRows = 19;  // 12 ... 30
    static constexpr int kMinWidth = 900;
    static constexpr int kMinHeight = 600;

    static QString path();
    static QByteArray encode(const PrefsRecord& record);
    // Stops at the first field that the bytes cut short; the record it was
    // in keeps the fields read before it.
    static QList<PrefsRecord> decode(const QByteArray& bytes);
    // A missing, empty or unreadable file gives no records.
    static QList<PrefsRecord> read();
    // Creates Brindlecot/ when Application Support exists; false when the
    // file could not be stored.
    static bool write(const PrefsRecord& record);

    static bool isSizeRow(int row) { return row >= 0 && row < kSizeRows; }
    // Stored window sizes are raised to the smallest the window takes and
    // kept to the four digits the sheet's fields hold.
    static int storedWidth(int width);
    static int storedHeight(int height);
    // The first of `fonts` named `name`, ignoring case; -1 when none.
    static int fontIndex(const QStringList& fonts, const QString& name);

    // Applies the stored records to the main window at start-up.
    static void applyToReader(ReaderLink& reader);
};
