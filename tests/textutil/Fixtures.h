#pragma once

#include <string>
#include <utility>
#include <vector>

// Small documents made in the tests, so no fixture comes from elsewhere.
namespace fixtures {

using Members = std::vector<std::pair<std::string, std::string>>;

// A ZIP archive (deflated members; "a/b.xml" makes the folder a/).
std::string zip(const Members& members);
std::string docx(const std::string& bodyXml);
std::string odt(const std::string& officeTextXml);

// Character index ranges [first, last) of a .doc's text.
using Spans = std::vector<std::pair<size_t, size_t>>;

// A Word 97 .doc: one piece of text, stored as 8-bit (cp1252) or UTF-16.
// rowMarks: indices of the 0x07 characters whose paragraphs end table rows;
// hidden and deleted: characters formatted hidden or marked as deleted.
std::string doc(const std::u16string& text, bool compressed, const std::vector<size_t>& rowMarks = {},
                const Spans& hidden = {}, const Spans& deleted = {});
// Characters [first, last) and the property modifiers (grpprl) they carry.
struct PropertyRun {
    size_t first, last;
    std::string grpprl;
};
struct Properties {
    std::vector<PropertyRun> paragraphs, characters;
};
// The same with any paragraph and character properties, on as many FKP pages as they fill.
std::string doc(const std::u16string& text, bool compressed, const Properties& props);
// The raw OLE2 container with the given streams.
std::string ole2(const Members& streams);

std::string webArchive(const std::string& html, const std::string& encoding,
                       const std::string& mime = "text/html");

// A file in a fresh temporary folder; removed with the folder at exit.
std::string tempFile(const std::string& name, const std::string& bytes);

} // namespace fixtures
