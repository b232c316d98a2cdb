#pragma once

#include "CodePageDecoder.h"
#include "TextWriter.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace textutil {

// Reads the body text of an RTF document in one pass over the bytes, with an
// explicit group stack (no recursion, so nesting depth cannot exhaust the C stack).
class RtfReader {
public:
    RtfReader(const char* data, size_t size, TextWriter& out);
    ~RtfReader();
    void read();

private:
    // Drawing: a shape or drawing object, skipped but for its text box;
    // FieldInst: a field's instruction, kept aside for SYMBOL fields.
    enum class Dest : uint8_t { Body, Skip, FontTable, Drawing, FieldInst };
    struct State {
        Dest dest = Dest::Body;
        bool hidden = false;
        bool skipResult = false;  // in a field whose instruction gave its text
        int uc = 1;               // fallback characters after \uN
        int font = -1;            // -1: the default font
        int dbchFont = -1;        // the font of double-byte text (\dbch\afN)
        bool dbchRun = false;     // the last of \loch, \hich, \dbch was \dbch
        bool afDbch = false;      // an \af now names the double-byte font
    };

    void controlWord();
    void handleWord(std::string_view name, bool hasParam, int param);
    void controlSymbol(char c);
    void textRun();
    void push();
    void pop();
    void addByte(uint8_t b);
    bool pendingNeedsTrail();
    void flushBytes() {
        if (!pending_.empty() || highSurrogate_) flushBytesSlow();
    }
    void flushBytesSlow();
    void unicode(int n);
    void fieldInstruction(char c);
    void fieldInstructionEnd();
    bool emitting() const { return st_.dest == Dest::Body && !st_.hidden; }
    CodePageDecoder& decoder();
    CodePageDecoder& decoderFor(int codePage);
    int codePageOf(int font) const;
    int textCodePage() const;

    const char* p_;
    const char* end_;
    TextWriter& out_;
    State st_;
    std::vector<State> stack_;
    size_t overflowDepth_ = 0;  // groups opened beyond the depth limit
    int ucSkip_ = 0;
    bool star_ = false;
    bool groupStart_ = false;      // nothing but line ends read since the last {
    bool nestedRowEnded_ = false;  // the last table mark ended a nested row
    int docCodePage_ = 1252;
    int defaultFont_ = -1;
    int tableFont_ = -1;  // the font being defined in the font table
    std::unordered_map<int, int> fontCodePage_;
    std::unordered_map<int, std::unique_ptr<CodePageDecoder>> decoders_;
    int decoderPage_ = 0;
    CodePageDecoder* decoder_ = nullptr;
    std::string pending_;  // \'hh bytes not yet decoded
    int pendingPage_ = 0;
    uint32_t highSurrogate_ = 0;
    std::string scratch_;
    std::string fieldInst_;  // the start of the current field's instruction
};

}  // namespace textutil
