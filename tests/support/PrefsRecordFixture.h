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
