#pragma once

#include "ListNumbering.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace textutil {

class MemberXml;
struct Element;

// Word's list numbering in XML: a .docx's numbering and styles parts, or the
// lists and styles of a Word 2003 XML document. Says which list and level a
// paragraph belongs to, by its own properties or by its style's, and makes
// its label through the shared ListNumbering.
class OoxmlNumbering {
public:
    OoxmlNumbering();
    ~OoxmlNumbering();
    OoxmlNumbering(const OoxmlNumbering&) = delete;
    OoxmlNumbering& operator=(const OoxmlNumbering&) = delete;

    // Feed every element (start and end) inside a styles part's w:styles, or
    // inside a numbering part's w:numbering (Word 2003: w:lists), in order.
    // Either may skip the subtree of an element it has no use for.
    void styleElement(MemberXml& xml, const Element& e);
    void numberingElement(MemberXml& xml, const Element& e);

    // A paragraph's list properties as its w:pPr gives them.
    struct Paragraph {
        std::string style;  // w:pStyle, "" for the default paragraph style
        std::string numId;  // w:numId (Word 2003: w:ilfo); empty when not given
        int ilvl = -1;      // -1 when not given
        bool hasNumId = false;
    };
    // The text that starts the paragraph (tabs, label, what follows the
    // label), or "" when the paragraph is no list item. Counts the item.
    std::string prefix(const Paragraph& p);

private:
    struct Level;
    struct Abstract;
    struct Num;
    struct Style;
    struct ReadState;
    struct Resolved;

    const Resolved& resolvedStyle(const std::string& id);
    void endLevel();

    std::map<std::string, std::unique_ptr<Abstract>> abstracts_;
    std::map<std::string, std::unique_ptr<Num>> nums_;
    std::map<std::string, std::unique_ptr<Style>> styles_;
    std::map<std::string, std::unique_ptr<Resolved>> resolved_;
    std::string defaultStyle_;
    std::unique_ptr<ReadState> read_;
    ListNumbering numbering_;
};

}  // namespace textutil
