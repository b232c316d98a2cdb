/*
 * Reads a binary property list and follows WebMainResource to its WebResourceData bytes. Plain
 * text goes through PlainTextReader into a TextWriter capped at limits.maxOutput. Any other MIME
 * type goes to the HTML converter with the page's encoding name.
 */
#include "WebArchiveReader.h"

#include "Converter.h"
#include "PlainTextReader.h"
#include "TextWriter.h"

#include <plist/plist.h>

#include <cstdint>
#include <memory>
#include <string_view>

namespace textutil {

namespace {

struct PlistFree {
    void operator()(plist_t p) const { plist_free(p); }
};

// A view into the node's own string, empty when the key is missing or not a string. It lives only
// as long as the plist tree.
std::string_view stringOf(plist_t dict, const char* key) {
    plist_t node = plist_dict_get_item(dict, key);
    if (!node || plist_get_node_type(node) != PLIST_STRING) return {};
    uint64_t len = 0;
    const char* s = plist_get_string_ptr(node, &len);
    return s ? std::string_view(s, size_t(len)) : std::string_view();
}

}  // namespace

std::string WebArchiveReader::read(const char* data, size_t size, const Limits& limits) {
    // plist_from_bin takes a 32-bit length.
    if (size > UINT32_MAX) throw ConvertError("damaged web archive");
    plist_t raw = nullptr;
    plist_from_bin(data, uint32_t(size), &raw);
    // Frees the tree on every exit, including each throw below.
    std::unique_ptr<void, PlistFree> root(raw);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT) throw ConvertError("damaged web archive");
    plist_t main = plist_dict_get_item(root.get(), "WebMainResource");
    if (!main || plist_get_node_type(main) != PLIST_DICT)
        throw ConvertError("a property list that is not a web archive");
    plist_t body = plist_dict_get_item(main, "WebResourceData");
    if (!body || plist_get_node_type(body) != PLIST_DATA) throw ConvertError("a web archive without its page");
    uint64_t len = 0;
    const char* bytes = plist_get_data_ptr(body, &len);
    // A null data pointer reads as an empty page.
    if (!bytes) len = 0;
    std::string charset(stringOf(main, "WebResourceTextEncodingName"));
    std::string_view mime = stringOf(main, "WebResourceMIMEType");
    if (mime == "text/plain") {
        TextWriter out(limits.maxOutput);
        PlainTextReader::read(bytes ? bytes : "", size_t(len), out);
        return out.finish();
    }
    return Converter::convertHtml(bytes ? bytes : "", size_t(len), charset, limits);
}

}  // namespace textutil
