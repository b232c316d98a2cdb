#pragma once

#include "ListNumbering.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace textutil {

class MemberXml;
struct Element;

// The lists of an OpenDocument text: list styles and the outline style from
// styles.xml and content.xml, the lists of the body as they open and close,
// and the label each list item or numbered heading starts with, made through
// the shared ListNumbering.
class OdfLists {
public:
    OdfLists();
    ~OdfLists();
    OdfLists(const OdfLists&) = delete;
    OdfLists& operator=(const OdfLists&) = delete;

    // Feed every element of styles.xml, and of content.xml before its body,
    // in order (start and end tags). Subtrees of no use here are skipped.
    void styleElement(MemberXml& xml, const Element& e);

    // The body's text:list, text:list-item and text:list-header elements.
    void listStart(MemberXml& xml, const Element& e);
    void listEnd();
    void itemStart(MemberXml& xml, const Element& e);
    void itemEnd();
    // A text:p or text:h starts: the text that comes before its own (tabs,
    // label and what follows the label), or "" when it shows no label.
    std::string paragraphStart(MemberXml& xml, const Element& e);

private:
    struct LevelReader;
    struct Frame;

    const ListDefinition& definition(const std::string& listStyle);
    std::string listStyleOfParagraph(const std::string& style) const;
    void endLevel();

    std::map<std::string, ListDefinition> listStyles_;
    ListDefinition outline_;
    ListDefinition* reading_ = nullptr;  // the list style being read
    std::unique_ptr<LevelReader> level_;
    struct ParagraphStyle {
        std::string parent, listStyle;
    };
    std::map<std::string, ParagraphStyle> paragraphStyles_;

    std::vector<Frame> frames_;                   // the lists and items open in the body
    std::map<std::string, std::string> keyOfId_;  // xml:id of a list → its counter key
    std::set<std::string> namedKeys_;             // the keys of lists an xml:id names
    std::string lastKey_, lastStyle_;             // the last list begun outside any other
    long lists_ = 0;
    ListNumbering numbering_;
};

}  // namespace textutil
