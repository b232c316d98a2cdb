#pragma once

#include "ConvertError.h"

#include <string>

namespace textutil {

// A Safari web archive: a binary property list whose WebMainResource holds the
// page; its data, decoded by WebResourceTextEncodingName, is read as HTML.
class WebArchiveReader {
public:
    static std::string read(const char* data, size_t size, const Limits& limits);
};

}  // namespace textutil
