#pragma once
#include "BinaryFile.h"
#include "Document.h"
#include "Globaly.h"
#include "ListBox.h"
#include "ReaderLink.h"
#include "Sections.h"
#include "subTextArea.h"

#include <QByteArray>
#include <QList>
#include <QTextCursor>
#include <utility>

namespace SectionRows {
using Rows = QList<std::pair<QString, qint64>>;
// The list's rows as (name, line).
inline Rows listed(const DesktopListBox* list) {
    Rows out;
    for (int i = 0; i < list->RowCount(); ++i) out.append({list->CellTextAt(i), list->CellTagAt(i).toLongLong()});
    return out;
}
// The bytes of a sections file that holds these rows.
inline QByteArray sectionsFileOf(const Rows& rows) {
    BinaryWriter file;
    file.writeInt32(static_cast<std::int32_t>(rows.size()) - 1);
    for (const auto& [name, line] : rows) {
        file.writePString(name);
        file.writeInt32(static_cast<std::int32_t>(line));
    }
    return file.data();
}
}  // namespace SectionRows

// The section list's rows as (name, line), a selection in the text and the
// marks of a change, for the section tests over the real main window and
// over its stand-in alike. The fixture names the reader once it exists.
class SectionListHelpers {
public:
    using Rows = SectionRows::Rows;

protected:
    void useReader(ReaderLink& reader, Sections& sections) {
        reader_ = &reader;
        sectionsOfReader_ = &sections;
        t = reader.textArea();
        list = reader.sectionList();
    }
    void setRows(const Rows& rows) {
        list->RemoveAllRows();
        for (const auto& [name, line] : rows) sectionsOfReader_->PutBackSectionRows({{name, line}});
    }
    Rows rows() const { return SectionRows::listed(list); }
    void select(int anchor, int position) {
        QTextCursor c = t->textCursor();
        c.setPosition(anchor);
        c.setPosition(position, QTextCursor::KeepAnchor);
        t->setTextCursor(c);
    }
    // No change owed, and neither Add nor Delete on offer.
    void clearFlags() {
        reader_->document().CheckForSave = false;
        Globaly::bookmarkchange = false;
        for (const char* button : {"TBSave", "TBAdd", "TBDelete"}) reader_->setButtonEnabled(button, false);
    }

    subTextArea* t = nullptr;
    DesktopListBox* list = nullptr;

private:
    ReaderLink* reader_ = nullptr;
    Sections* sectionsOfReader_ = nullptr;
};
