#pragma once

#include "ConvertError.h"

#include <string>

namespace textutil {

// Chooses the format by the bytes (never by the name) and returns the plain text.
// Throws ConvertError with the reason when the document cannot be converted.
class Converter {
public:
    enum class Format { Rtf, Ole2, Zip, BinaryPlist, Html, Text, Word2, WordXml, Unknown };

    static Format detect(const char* data, size_t size);
    static std::string convert(const char* data, size_t size, const Limits& limits = {});
    static std::string convertFile(const std::string& path, const Limits& limits = {});
    // HTML that came from elsewhere (a web archive) with a known charset, or "" to sniff.
    static std::string convertHtml(const char* data, size_t size, const std::string& charset,
                                   const Limits& limits = {});

private:
    // Once per process: libgsf's types, and the libraries' own warnings
    // silenced, since standard error carries our one-line reason only.
    static void initLibraries();
};

}  // namespace textutil
