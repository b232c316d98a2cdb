#include "MemberXml.h"

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstdlib>

namespace textutil {

MemberXml::MemberXml(GsfInput* member, size_t cap) : member_(member), cap_(cap) {
    if (gsf_input_size(member) > gsf_off_t(cap)) throw ConvertError("a document part is larger than the 256 MiB limit");
}

void MemberXml::parse(OnElement onElement, OnText onText) {
    onElement_ = std::move(onElement);
    onText_ = std::move(onText);
    xmlSAXHandler sax;
    xmlSAXVersion(&sax, 2);  // entity and document handlers as usual
    sax.startElementNs = &MemberXml::startCb;
    sax.endElementNs = &MemberXml::endCb;
    sax.characters = sax.ignorableWhitespace = sax.cdataBlock = &MemberXml::textCb;
    sax.reference = nullptr;  // an entity reference is no text of ours
    sax.comment = nullptr;
    sax.processingInstruction = nullptr;
    ctxt_ = xmlCreateIOParserCtxt(&sax, nullptr, &MemberXml::readCb, nullptr, this, XML_CHAR_ENCODING_NONE);
    if (!ctxt_) throw ConvertError("out of memory");
    ctxt_->_private = this;
    // NONET and nothing else: no entity substitution, no DTD loading, no huge mode.
    xmlCtxtUseOptions(ctxt_, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseDocument(ctxt_);
    bool ok = ctxt_->wellFormed;  // a namespace error alone is not fatal
    if (ctxt_->myDoc) xmlFreeDoc(ctxt_->myDoc);
    xmlFreeParserCtxt(ctxt_);
    ctxt_ = nullptr;
    if (thrown_) std::rethrow_exception(thrown_);
    if (!ok) failed();
}

bool MemberXml::attribute(const Element& e, std::string_view name, std::string_view ns, std::string& value) const {
    for (int i = 0; i < e.nAttrs; ++i) {
        const xmlChar** a = e.attrs + i * 5;
        if (xmlView(a[0]) != name || xmlView(a[2]) != ns) continue;
        const char* v = reinterpret_cast<const char*>(a[3]);
        value.assign(v, size_t(reinterpret_cast<const char*>(a[4]) - v));
        if (value.find('&') != std::string::npos) {
            // SAX2 leaves "&#38;" and entity references in attribute values.
            xmlChar* d = xmlStringLenDecodeEntities(ctxt_, a[3], int(a[4] - a[3]), XML_SUBSTITUTE_REF, 0, 0, 0);
            value = d ? reinterpret_cast<const char*>(d) : "";
            xmlFree(d);
        }
        return true;
    }
    return false;
}

long MemberXml::wholeNumber(const std::string& value, long fallback) {
    char* end = nullptr;
    long v = std::strtol(value.c_str(), &end, 10);
    if (end == value.c_str()) return fallback;
    return std::clamp(v, -999999999L, 999999999L);
}

bool MemberXml::attributeIn(const Element& e, std::string_view name, std::string_view ns,
                            std::initializer_list<std::string_view> values) const {
    std::string v;
    if (!attribute(e, name, ns, v)) return false;
    bool found = false;
    for (std::string_view x : values) found = found || v == x;
    return found;
}

// Turns a failed parse into the reason.
void MemberXml::failed() const {
    if (overCap_) throw ConvertError("a document part is larger than the 256 MiB limit");
    if (ioError_) throw ConvertError("damaged ZIP container");
    throw ConvertError("damaged XML in the document");
}

// The parser calls back with its context. A different context is an
// entity's text parsed on its own, which is no text of the document's.
MemberXml* MemberXml::self(void* ctx) {
    auto* c = static_cast<xmlParserCtxtPtr>(ctx);
    auto* self = static_cast<MemberXml*>(c->_private);
    return self && self->ctxt_ == c && !self->thrown_ ? self : nullptr;
}

// No exception may cross the C parser: it is kept, the parse stopped, and
// the exception thrown again once the parser has returned.
template <class F>
void MemberXml::guarded(F f) {
    try {
        f();
    } catch (...) {
        thrown_ = std::current_exception();
        xmlStopParser(ctxt_);
    }
}

void MemberXml::startCb(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar* uri, int, const xmlChar**,
                        int nAttrs, int, const xmlChar** attrs) {
    MemberXml* x = self(ctx);
    if (!x) return;
    ++x->depth_;
    if (x->skipDepth_ >= 0) return;
    x->guarded([&] { x->onElement_(Element{xmlView(uri), xmlView(localname), true, attrs, nAttrs}); });
}

void MemberXml::endCb(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar* uri) {
    MemberXml* x = self(ctx);
    if (!x) return;
    int depth = x->depth_--;
    if (x->skipDepth_ >= 0) {
        if (depth == x->skipDepth_) x->skipDepth_ = -1;
        return;
    }
    x->guarded([&] { x->onElement_(Element{xmlView(uri), xmlView(localname), false, nullptr, 0}); });
}

void MemberXml::textCb(void* ctx, const xmlChar* text, int len) {
    MemberXml* x = self(ctx);
    if (!x || x->skipDepth_ >= 0) return;
    x->guarded([&] { x->onText_(std::string_view(reinterpret_cast<const char*>(text), size_t(len))); });
}

int MemberXml::readCb(void* ctx, char* buf, int len) {
    auto* self = static_cast<MemberXml*>(ctx);
    gsf_off_t left = gsf_input_remaining(self->member_);
    size_t n = size_t(std::min<gsf_off_t>(left, len));
    if (n == 0) return 0;
    if (n > self->cap_ - self->read_) {
        self->overCap_ = true;
        return -1;
    }
    if (!gsf_input_read(self->member_, n, reinterpret_cast<guint8*>(buf))) {
        self->ioError_ = true;
        return -1;
    }
    self->read_ += n;
    return int(n);
}

}  // namespace textutil
