/*
 * Keeps a fixed table of file types and builds from it, once, a static array of FileType records
 * plus a list of pointers to them. _Initialize must run before the accessors, because each one
 * returns null while the list is empty. dialogFilters turns type Names into open-dialog patterns
 * by walking that list in table order.
 */
#include "FileTypes.h"

#include <QSet>

namespace {
// The enumerators index both kRows and types, so each enumerator's position must match its row in
// kRows, and kCount sizes both arrays.
enum Id {
    kTextPlain,
    kPrefBinary,
    kApplicationText,
    kApplicationRtf,
    kTextRichtext,
    kTextHtml,
    kBCDSBinary,
    kTextPlain2,
    kWindowSettings,
    kApplicationMsword,
    kBrindlecotHistory,
    kApplicationCS,
    kJavaScript,
    kPHP,
    kCPlusPlus,
    kJava,
    kApplicationCSS,
    kCount
};

struct Row {
    const char* name;
    const char* extensions;
    const char* macType;
    const char* macCreator;
};

// Extensions are separated by ";". dialogFilters trims each piece, so an entry such as " .cxx"
// still yields "*.cxx".
const Row kRows[kCount] = {
    {"text/plain", ".asc;.ascii;.text;.txt;.xml;.odt", "TEXT", "ttxt"},
    {"", "", "", "MBCA"},
    {"application/text", ".1st;.nfo;.readme;readme", "TEXT", "????"},
    {"application/rtf", ".rtf", "TEXT", "MSWD"},
    {"text/richtext", ".rtx", "TEXT", "R*ch"},
    {"text/html", ".htm;.html;.html;.webarchive", "TEXT", "????"},
    {"Brindlecot file", ".brc", "", "MBCA"},
    {"text/plain", ".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt", "ttro", "ttxt"},
    {"WindowSettings", ".rtf,.txt,.html,.txtt", "", "MBCA"},
    {"application/msword", ".doc", "WDBN", "MSWD"},
    {"Brindlecot History", "", "", "MBCA"},
    {"application/cs", ".cs", "", ""},
    {"application/js", ".js", "", ""},
    {"application/php", ".php", "", ""},
    {"application/cpp", ".cpp;.cc; .cxx; .c++; .cp;.c", "", ""},
    {"application/java", ".java", "", ""},
    {"application/css", ".css", "TEXT", ""},
};

FileType types[kCount];
QList<const FileType*> all;

// The empty-list test means that before _Initialize every accessor returns null, not a blank
// record.
const FileType* at(Id id) { return all.isEmpty() ? nullptr : &types[id]; }
}  // namespace

namespace FileTypes {
void _Initialize() {
    // A second call returns at once, so the records and the list are never filled twice.
    if (!all.isEmpty()) return;
    for (int i = 0; i < kCount; ++i) {
        FileType& t = types[i];
        t.Name = QString::fromUtf8(kRows[i].name);
        t.Extensions = QString::fromUtf8(kRows[i].extensions);
        t.MacType = QString::fromUtf8(kRows[i].macType);
        t.MacCreator = QString::fromUtf8(kRows[i].macCreator);
        t.MimeType.clear();
        // Every record starts as imported, with no MIME type and no ConformsTo.
        t.Imported = true;
        t.ConformsTo.clear();
        all.append(&t);
    }
}

const QList<const FileType*>& pAllFileTypes() { return all; }

const FileType* TextPlain() { return at(kTextPlain); }
const FileType* PrefBinary() { return at(kPrefBinary); }
const FileType* ApplicationText() { return at(kApplicationText); }
const FileType* ApplicationRtf() { return at(kApplicationRtf); }
const FileType* TextRichtext() { return at(kTextRichtext); }
const FileType* TextHtml() { return at(kTextHtml); }
const FileType* BCDSBinary() { return at(kBCDSBinary); }
const FileType* TextPlain2() { return at(kTextPlain2); }
const FileType* WindowSettings() { return at(kWindowSettings); }
const FileType* ApplicationMsword() { return at(kApplicationMsword); }
const FileType* BrindlecotHistory() { return at(kBrindlecotHistory); }
const FileType* ApplicationCS() { return at(kApplicationCS); }
const FileType* JavaScript() { return at(kJavaScript); }
const FileType* PHP() { return at(kPHP); }
const FileType* CPlusPlus() { return at(kCPlusPlus); }
const FileType* Java() { return at(kJava); }
const FileType* ApplicationCSS() { return at(kApplicationCSS); }

QStringList dialogFilters(const QString& names) {
    const QStringList wanted = names.split(';', Qt::SkipEmptyParts);
    QStringList patterns;
    QSet<QString> seen;
    for (const FileType* t : all) {
        // A type with an empty Name, such as the second row, is never selected. Two rows named
        // "text/plain" are both selected by that single Name.
        if (t->Name.isEmpty() || !wanted.contains(t->Name)) continue;
        for (QString ext : t->Extensions.split(';', Qt::SkipEmptyParts)) {
            ext = ext.trimmed();
            if (ext.isEmpty()) continue;
            const QString pattern = "*" + ext;  // "readme" without a dot matches names ending in it
            // Duplicate patterns are dropped and first-seen order is kept. With "text/plain", for
            // example, the second row adds "*.bas", "*.c" and the rest but not "*.asc" or "*.txt"
            // again.
            if (!seen.contains(pattern)) {
                seen.insert(pattern);
                patterns << pattern;
            }
        }
    }
    // If no Name matches, the first filter is "Documents ()"; "All files (*)" always comes second.
    return {QStringLiteral("Documents (%1)").arg(patterns.join(' ')), QStringLiteral("All files (*)")};
}
}  // namespace FileTypes
