#pragma once

#include "CodePageDecoder.h"
#include "RtfLists.h"
#include "TextWriter.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace textutil {

enum class RtfWord : uint8_t;  // the control words the reader knows

// Reads the body text of an RTF document in one pass over the bytes, with an
// explicit group stack (no recursion, so nesting depth cannot exhaust the C stack).
class RtfReader : private RtfLists::Fonts {
public:
    RtfReader(const char* data, size_t size, TextWriter& out);
    ~RtfReader();
    void read();

private:
    // Drawing: a shape or drawing object, skipped but for its text box;
    // FieldInst: a field's instruction, kept aside for SYMBOL fields;
    // StyleSheet: read for the paragraph styles' lists; ListTable: the list
    // and override tables; Pn: a paragraph's {\*\pn …};
    // Collect: the text of a list level or \pn, kept for its label.
    enum class Dest : uint8_t { Body, Skip, FontTable, Drawing, FieldInst, StyleSheet, ListTable, Pn, Collect };
    // What a group of the list tables defines.
    enum class Part : uint8_t { None, List, ListLevel, Override, OverrideLevel, OverrideListLevel };
    struct State {
        Dest dest = Dest::Body;
        Part part = Part::None;
        bool hidden = false;
        bool skipResult = false;   // in a field whose instruction gave its text
        bool label = false;        // in the writer's label: {\listtext …} or {\pntext …}
        bool inBox = false;        // in a text box, whose paragraphs are not the body's
        int uc = 1;                // fallback characters after \uN
        int font = -1;             // -1: the default font
        int dbchFont = -1;         // the font of double-byte text (\dbch\afN)
        bool dbchRun = false;      // the last of \loch, \hich, \dbch was \dbch
        bool afDbch = false;       // an \af now names the double-byte font
        RtfLists::Paragraph list;  // the paragraph's \ls, \ilvl, \s and \pn
    };

    void controlWord();
    void handleWord(std::string_view name, bool hasParam, int param);
    void controlSymbol(char c);
    void textRun();
    void skipBinary(bool hasParam, int param) {
        if (hasParam && param > 0) p_ += std::min<size_t>(size_t(param), size_t(end_ - p_));
    }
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
    void definitionEnded();
    void destinationWord(RtfWord kw, uint32_t arg, bool star, bool hasParam, int param);
    void listTableWord(RtfWord kw, bool hasParam, int param);
    void pnWord(RtfWord kw, uint32_t arg, int param);
    void collect(uint32_t c) {
        if (collect_->size() < RtfLists::kMaxRawText) collect_->push_back(c);
    }
    void fontTableText(const char* p, size_t n);
    // Called before the first text of a paragraph (and of the writer's label).
    void beforeText() {
        if (!paraText_) paragraphText();
    }
    void paragraphText();
    bool textStarts(const char*& start);
    bool labelSymbol(uint32_t c);
    void settleLabel();
    void paragraphEnd(bool mark);
    std::string_view symbolFont(int font) override;
    CodePageDecoder& decoder(int font) override;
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
    std::string fontName_;   // the name of the font being defined in the font table
    std::unordered_map<int, std::string> symbolFonts_;
    RtfLists lists_;
    RtfLists::RawText* collect_ = nullptr;  // where Dest::Collect's text goes
    bool paraText_ = false;                 // the paragraph's text has begun: its label is settled
    bool labelGiven_ = false;               // the writer's label stood in this paragraph
    size_t labelAt_ = size_t(-1);           // where that label begins in the output
};

}  // namespace textutil
