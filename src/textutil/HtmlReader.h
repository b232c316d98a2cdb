#pragma once

#include "TextWriter.h"

#include <exception>
#include <string>
#include <vector>

struct _xmlParserCtxt;

namespace textutil {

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

    TextWriter& out_;
    const char* in_ = nullptr;  // what the parser has not pulled yet
    const char* inEnd_ = nullptr;
    _xmlParserCtxt* ctxt_ = nullptr;
    std::exception_ptr thrown_;
    std::vector<uint8_t> open_;  // per open element: kind flags
    int skipDepth_ = 0;
    int preDepth_ = 0;
    bool lineHasText_ = false;
    bool pendingSpace_ = false;
};

}  // namespace textutil
