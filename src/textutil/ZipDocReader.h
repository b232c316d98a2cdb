#pragma once

#include "ConvertError.h"
#include "TextWriter.h"

namespace textutil {

// A ZIP document: .docx (word/document.xml) or .odt (content.xml). The member
// is inflated by libgsf and streamed through libxml2's SAX2 parser, so memory stays
// flat however large the XML is.
class ZipDocReader {
public:
    explicit ZipDocReader(const Limits& limits) : limits_(limits) {}
    void read(const char* data, size_t size, TextWriter& out);

private:
    Limits limits_;
};

}  // namespace textutil
