#pragma once

#include "ListNumbering.h"
#include "TextWriter.h"

#include <array>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

struct _xmlParserCtxt;

namespace textutil {

// How an HTML list item's label is drawn, as CSS's list-style-type says: a
// number format, or a bullet (NumberFormat::Bullet) and its character.
struct ListMarker {
    NumberFormat format = NumberFormat::Decimal;
    const char* bullet = "";
};

// The body text of an HTML page, laid out roughly as a browser shows it:
// blocks end lines, <br> breaks, whitespace collapses, head/script/style give nothing.
class HtmlReader {
public:
    explicit HtmlReader(TextWriter& out) : out_(out) {}
    // charset: the page's encoding when known from outside, else "" to find it
    // from <meta charset>, then UTF-8, then Windows-1252. A byte-order mark
    // decides before either.
    void read(const char* data, size_t size, const std::string& charset);

    // The charset named by a byte-order mark, or "".
    static std::string bomCharset(const char* data, size_t size);
    // The charset named by a <meta> in the page's first bytes, or "".
    static std::string metaCharset(const char* data, size_t size);

private:
    // A list open in the page (ol, ul, menu, dir).
    struct List {
        bool ordered = false;
        bool reversed = false;
        long next = 1;       // the next item's number
        size_t ordinal = 0;  // an ordered list's place among them
        int level = 0;
        ListMarker marker;  // its items' labels, unless an item says otherwise
    };

    void parse(const char* text, size_t size);
    static int pull(void* ctx, char* buf, int len);
    template <class F>
    static void guarded(void* ctx, F f);
    static void onStart(void* ctx, const unsigned char* name, const unsigned char** attrs);
    static void onEnd(void* ctx, const unsigned char* name);
    static void onText(void* ctx, const unsigned char* text, int len);
    void start(const char* name, const unsigned char** attrs);
    void end(const char* name);
    void characters(const char* text, int len);
    void blockBoundary();
    void openList(std::string_view name, const unsigned char** attrs);
    void writeLabel(const unsigned char** attrs);

    TextWriter& out_;
    const char* in_ = nullptr;  // what the parser has not pulled yet
    const char* inEnd_ = nullptr;
    _xmlParserCtxt* ctxt_ = nullptr;
    std::exception_ptr thrown_;
    std::vector<uint8_t> open_;  // per open element: kind flags
    int skipDepth_ = 0;
    int preDepth_ = 0;
    bool lineHasText_ = false;
    bool lineHasLabel_ = false;  // a list item's label, and no text yet
    bool pendingSpace_ = false;
    std::vector<List> lists_;
    long looseItems_ = 0;  // items outside any list count on from each other
    ListNumbering numbering_;
    // The item at hand: its level drawn as its marker says, made again only
    // when the marker at that level changes.
    ListDefinition item_;
    std::array<ListMarker, kListLevels> drawn_;
    std::array<bool, kListLevels> drawnYet_{};
    const char* text_ = nullptr;  // the page, as UTF-8
    size_t textSize_ = 0;
    // A pass that only counts the items of each ordered list (by its place
    // among them), for reversed lists that give no start.
    bool counting_ = false;
    size_t orderedLists_ = 0;
    std::vector<long> itemCounts_;
};

}  // namespace textutil
