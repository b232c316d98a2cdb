#pragma once

#include "ConvertError.h"
#include "TextWriter.h"

namespace textutil {

// A ZIP document: .docx (the main part that the package's relationships name,
// usually word/document.xml) or .odt (content.xml). The member is inflated by
// libgsf and streamed through libxml2's SAX2 parser, so memory stays flat
// however large the XML is.
class ZipDocReader {
public:
    explicit ZipDocReader(const Limits& limits) : limits_(limits) {}
    void read(const char* data, size_t size, TextWriter& out);
    // A Word 2003 XML document (w:wordDocument): its body is read as a .docx body is.
    void readWordXml(const char* data, size_t size, TextWriter& out);

private:
    Limits limits_;
};

}  // namespace textutil
