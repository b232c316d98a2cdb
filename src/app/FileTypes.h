#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// A document or data file type, as the open dialog's filter names it.
struct FileType {
    QString Name;
    QString Extensions;  // separated by ";"
    QString MacType;
    QString MacCreator;
    QString MimeType;
    QString ConformsTo;
    bool Imported = false;
};

namespace FileTypes {
void _Initialize();
const QList<const FileType*>& pAllFileTypes();

const FileType* TextPlain();
const FileType* PrefBinary();
const FileType* ApplicationText();
const FileType* ApplicationRtf();
const FileType* TextRichtext();
const FileType* TextHtml();
const FileType* BCDSBinary();
const FileType* TextPlain2();
const FileType* WindowSettings();
const FileType* ApplicationMsword();
const FileType* BrindlecotHistory();
const FileType* ApplicationCS();
const FileType* JavaScript();
const FileType* PHP();
const FileType* CPlusPlus();
const FileType* Java();
const FileType* ApplicationCSS();

// The open dialog's filters for a list of type Names separated by ";": one
// filter of the extensions of every type those Names select, then "All files (*)".
QStringList dialogFilters(const QString& names);
}  // namespace FileTypes
