#pragma once
#include "PrefsFile.h"

// A whole preferences record, as the sheet's Save writes one.
inline PrefsRecord record(int height, int width, int textRow, const QString& textFont, const QString& listFont,
                          int listRow) {
    PrefsRecord r;
    r.height = height;
    r.width = width;
    r.textSizeRow = textRow;
    r.textFont = textFont;
    r.listFont = listFont;
    r.listSizeRow = listRow;
    return r;
}

// The bytes of the default record: 600 × 900, text size row 2, Arial for
// the text and the list, list size row 0, and the three stored colours.
inline QByteArray defaultRecordBytes() {
    return QByteArray::fromHex(
        "00000258"
        "00000384"
        "00000002"
        "05417269616c"
        "05417269616c"
        "00000000"
        "082663303030303030"
        "082663666666666666"
        "082663303030306666");
}
