#include "ZipDocReader.h"

#include "GsfSupport.h"
#include "MemberXml.h"
#include "OdfLists.h"
#include "OoxmlNumbering.h"
#include "SymbolFont.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <string_view>
#include <vector>

namespace textutil {

namespace {

constexpr std::string_view kOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr std::string_view kOfficeDocumentStrict =
    "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument";

// <w:sym w:font="Symbol" w:char="F0B0"/>: the character the symbol stands for, or 0.
uint32_t symbolOf(const MemberXml& xml, const Element& e) {
    std::string font, code;
    xml.attribute(e, "font", e.ns, font);
    uint32_t c = 0;
    if (xml.attribute(e, "char", e.ns, code)) {
        char* end = nullptr;
        unsigned long v = std::strtoul(code.c_str(), &end, 16);
        if (end && *end == '\0' && v <= 0xFFFF) c = SymbolFont::toUnicode(font, uint32_t(v));
    }
    return c >= 0x20 ? c : 0;
}

[[noreturn]] void notWordOrOdf() { throw ConvertError("a ZIP archive that is neither a .docx nor an .odt document"); }

// Text typed straight in a symbol font: its private-use characters U+F020 to
// U+F0FF (UTF-8 EF 80 A0 to EF 83 BF) as the characters they show, as for w:sym.
void symbolFontText(std::string_view v, std::string_view font, TextWriter& out) {
    size_t from = 0;
    for (size_t i = 0; i + 2 < v.size(); ++i) {
        if (uint8_t(v[i]) != 0xEF || uint8_t(v[i + 1]) < 0x80 || uint8_t(v[i + 1]) > 0x83) continue;
        uint32_t c = 0xF000 | (uint32_t(uint8_t(v[i + 1]) & 0x3F) << 6) | (uint8_t(v[i + 2]) & 0x3F);
        if (c < 0xF020) continue;
        out.text(v.data() + from, i - from);
        uint32_t shown = SymbolFont::toUnicode(font, c);
        if (shown >= 0x20) out.codePoint(shown);
        i += 2;
        from = i + 1;
    }
    out.text(v.data() + from, v.size() - from);
}

// WordprocessingML body (a .docx main part, or a Word 2003 XML document):
// runs of w:t, tabs, breaks, paragraphs and tables; field instructions,
// deleted and hidden text, notes and comments dropped. A drop cap's
// paragraph runs on into the next, whose first letter it holds. A list
// item starts with its label, once its properties are known.
void readDocx(MemberXml& xml, TextWriter& out, OoxmlNumbering& numbering) {
    int runDepth = 0;
    bool runHidden = false;
    std::string runFont;  // a symbol font that the run is in, else ""
    bool inT = false;
    bool inBody = false;
    int pPrDepth = 0;             // while in a paragraph's properties, their depth
    bool dropCap = false;         // the paragraph at hand is a drop cap
    bool joined = false;          // the last paragraph ran on into what follows
    std::vector<uint8_t> fields;  // 1 while in a field's instruction part
    int instr = 0;
    std::string value;
    OoxmlNumbering::Paragraph para;  // the list properties of the paragraph at hand
    int pDepth = 0;
    bool labelDue = false;  // the paragraph's label is still to be written
    // While in a Word 2003 document's lists or styles
    enum { kNone, kLists, kStyles } feeding = kNone;
    auto writeLabel = [&] {
        labelDue = false;
        if (instr != 0) return;
        std::string prefix = numbering.prefix(para);
        if (!prefix.empty()) out.text(prefix.data(), prefix.size());
    };
    auto onText = [&](std::string_view v) {
        if (!inT || runHidden || instr != 0) return;
        if (runFont.empty())
            out.text(v.data(), v.size());
        else
            symbolFontText(v, runFont, out);
    };
    auto onElement = [&](const Element& e) {
        std::string_view ns = e.ns, name = e.name;
        if (xml.depth() == 1 && e.start) {
            // The root says what the part is: a spreadsheet or a slide show is no text of ours.
            bool word =
                ((ns == kW || ns == kWStrict) && name == "document") || (ns == kW2003 && name == "wordDocument");
            if (!word) notWordOrOdf();
            return;
        }
        // Anything in a paragraph after its properties comes after its label.
        if (labelDue && e.start && !pPrDepth && xml.depth() > pDepth && name != "pPr") writeLabel();
        if (ns == kMc) {
            // Alternate content: the first choice is read, the fallback copy is not.
            if (e.start && name == "Fallback") xml.skipSubtree();
            return;
        }
        if (ns == kAml) {
            // Word 2003 keeps comments in the text, as annotations.
            if (e.start && name == "annotation" && xml.attributeIn(e, "type", kW2003, {"Word.Comment"}))
                xml.skipSubtree();
            return;
        }
        if (ns != kW && ns != kWStrict && ns != kW2003) return;
        if (pPrDepth) {
            // A paragraph's properties: whether it is a drop cap, its style and its list.
            if (!e.start) {
                if (xml.depth() < pPrDepth) {
                    pPrDepth = 0;
                    if (labelDue) writeLabel();
                }
                return;
            }
            const int below = xml.depth() - pPrDepth;
            if (below == 1 && name == "framePr") {
                dropCap = (xml.attribute(e, "dropCap", ns, value) || xml.attribute(e, "drop-cap", ns, value)) &&
                          value != "none";
            } else if (below == 1 && name == "pStyle") {
                xml.attribute(e, "val", ns, para.style);
            } else if (below == 1 && (name == "numPr" || name == "listPr")) {
                return;  // its children are read
            } else if (below == 2 && name == "ilvl" && xml.attribute(e, "val", ns, value)) {
                para.ilvl = int(std::clamp(MemberXml::wholeNumber(value, 0), 0L, long(kListLevels - 1)));
            } else if (below == 2 && (name == "numId" || name == "ilfo") && xml.attribute(e, "val", ns, value)) {
                para.numId = value;
                para.hasNumId = true;
            }
            xml.skipSubtree();
            return;
        }
        if (name == "body") {
            inBody = e.start;
            return;
        }
        if (!inBody) {
            // Before its body a Word 2003 document holds its lists and styles.
            if (feeding != kNone && (e.start || xml.depth() >= 2)) {
                if (feeding == kLists)
                    numbering.numberingElement(xml, e);
                else
                    numbering.styleElement(xml, e);
            } else if (!e.start) {
                feeding = kNone;
            } else if (xml.depth() == 2 && (name == "lists" || name == "styles")) {
                feeding = name == "lists" ? kLists : kStyles;
            } else {
                xml.skipSubtree();  // fonts, properties and settings
            }
            return;
        }
        if (e.start) {
            if (name == "pPr") {
                pPrDepth = xml.depth();
                return;
            }
            if (name == "sdtPr" || name == "sdtEndPr" || name == "rt" || name == "instrText" || name == "delText" ||
                name == "delInstrText" || name == "del" || name == "moveFrom" || name == "sectPr" || name == "tblPr" ||
                name == "tblGrid" || name == "trPr" || name == "tcPr" || name == "rPrChange" || name == "footnote" ||
                name == "endnote") {
                xml.skipSubtree();
                return;
            }
            if (name == "p") {
                dropCap = false;
                para = OoxmlNumbering::Paragraph();
                pDepth = xml.depth();
                labelDue = true;
            } else if (name == "r") {
                runHidden = false;
                runFont.clear();
                ++runDepth;
            } else if (name == "t") {
                inT = true;
            } else if (name == "rFonts" && runDepth > 0) {
                // The font of characters past ASCII (U+F0xx among them), else the ASCII font.
                if (xml.attribute(e, "hAnsi", ns, value) || xml.attribute(e, "h-ansi", ns, value) ||
                    xml.attribute(e, "ascii", ns, value))
                    runFont = SymbolFont::isSymbolFont(value) ? value : "";
            } else if (runDepth > 0 && !runHidden && instr == 0 &&
                       (name == "tab" || name == "ptab" || name == "br" || name == "cr" || name == "noBreakHyphen" ||
                        name == "sym")) {
                if (name == "sym") {
                    if (uint32_t c = symbolOf(xml, e)) out.codePoint(c);
                } else if (name == "tab" || name == "ptab")
                    out.text('\t');
                else if (name == "noBreakHyphen")
                    out.codePoint(0x2011);
                else if (name == "br" && xml.attributeIn(e, "type", ns, {"page", "column"}))
                    out.endLine();  // page or column break
                else
                    out.lineBreak();
            } else if (name == "vanish" && runDepth > 0) {
                runHidden = !xml.attributeIn(e, "val", ns, {"false", "0", "off"});
            } else if (name == "fldChar") {
                std::string_view kind = xml.attribute(e, "fldCharType", ns, value) ? value : std::string_view();
                if (kind == "begin") {
                    fields.push_back(1);
                    ++instr;
                } else if (kind == "separate" && !fields.empty() && fields.back()) {
                    fields.back() = 0;
                    --instr;
                } else if (kind == "end" && !fields.empty()) {
                    instr -= fields.back();
                    fields.pop_back();
                }
            } else if (name == "tr") {
                out.rowStart();
            }
            return;
        }
        // An end tag (an empty element <x/> comes as a start and an end).
        if (name == "p") {
            if (labelDue) writeLabel();
            if (!dropCap) out.paragraphEnd();
            joined = dropCap;
            dropCap = false;
        } else if (name == "r") {
            --runDepth;
            runFont.clear();
        } else if (name == "t") {
            inT = false;
        } else if (name == "tc") {
            out.cellEnd();
        } else if (name == "tr") {
            out.rowEnd();
        }
    };
    xml.parse(onElement, onText);
    if (joined) out.endLine();  // a drop cap with nothing after it
}

// Writes ODF paragraph text, collapsing white space as ODF says: runs of
// space, tab and line end count as one space, none at a paragraph's start.
void odfText(std::string_view v, bool& lastSpace, TextWriter& out) {
    // Text whose white space is already single spaces after words goes out
    // as it stands, in one piece; only where white space changes is it cut.
    bool space = lastSpace;
    size_t from = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        char c = v[i];
        if (uint8_t(c) > ' ' || (c != ' ' && c != '\t' && c != '\n' && c != '\r')) {
            space = false;
            continue;
        }
        if (c == ' ' && !space) {
            space = true;
            continue;
        }
        if (i > from) out.text(v.data() + from, i - from);
        if (!space) out.text(' ');
        space = true;
        from = i + 1;
    }
    if (v.size() > from) out.text(v.data() + from, v.size() - from);
    lastSpace = space;
}

// OpenDocument text: paragraphs, headings, tables; notes, annotations and
// tracked changes dropped. A list item's first paragraph and a numbered
// heading start with their labels.
void readOdt(MemberXml& xml, TextWriter& out, OdfLists& lists) {
    bool inBody = false;
    int textDepth = 0;
    bool lastSpace = true;
    std::string value;
    auto onText = [&](std::string_view v) {
        if (inBody && textDepth > 0) odfText(v, lastSpace, out);
    };
    auto onElement = [&](const Element& e) {
        std::string_view ns = e.ns, name = e.name;
        if (ns == kOffice && name == "body") {
            inBody = e.start;
            return;
        }
        if (!inBody) {
            lists.styleElement(xml, e);  // the document's own list and paragraph styles
            return;
        }
        bool skip = (ns == kText && (name == "note" || name == "tracked-changes" || name == "ruby-text" ||
                                     (name.size() > 7 && name.substr(name.size() - 7) == "-source"))) ||
                    (ns == kOffice && name == "annotation") || (ns == kSvg && (name == "title" || name == "desc"));
        if (e.start && skip) {
            xml.skipSubtree();
            return;
        }
        bool para = ns == kText && (name == "p" || name == "h");
        if (e.start) {
            if (para) {
                lastSpace = true;
                ++textDepth;
                std::string prefix = lists.paragraphStart(xml, e);
                if (!prefix.empty()) out.text(prefix.data(), prefix.size());
            } else if (ns == kText && name == "list") {
                lists.listStart(xml, e);
            } else if (ns == kText && (name == "list-item" || name == "list-header")) {
                lists.itemStart(xml, e);
            } else if (ns == kText && textDepth > 0) {
                if (name == "s") {
                    long n = xml.attribute(e, "c", kText, value) ? std::strtol(value.c_str(), nullptr, 10) : 1;
                    if (n > 0) out.repeat(size_t(n), ' ');
                    lastSpace = false;
                } else if (name == "tab") {
                    out.text('\t');
                    lastSpace = false;
                } else if (name == "line-break") {
                    out.lineBreak();
                    lastSpace = true;
                }
            } else if (ns == kTable && name == "table-row") {
                out.rowStart();
            }
            return;
        }
        if (para) {
            --textDepth;
            out.paragraphEnd();
        } else if (ns == kText && name == "list") {
            lists.listEnd();
        } else if (ns == kText && (name == "list-item" || name == "list-header")) {
            lists.itemEnd();
        } else if (ns == kTable && (name == "table-cell" || name == "covered-table-cell")) {
            out.cellEnd();
        } else if (ns == kTable && name == "table-row") {
            out.rowEnd();
        }
    };
    xml.parse(onElement, onText);
}

// A member by its part name ("word/document.xml"). Part names ignore ASCII
// case, so a name that matches no member exactly is looked for that way.
GsfInput* memberAt(GsfInfile* zip, std::string_view path) {
    GsfPtr<GsfInput> at(GSF_INPUT(g_object_ref(zip)));
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string name(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty()) continue;
        if (!GSF_IS_INFILE(at.get())) return nullptr;
        auto* dir = GSF_INFILE(at.get());
        GsfInput* child = gsf_infile_child_by_name(dir, name.c_str());
        for (int i = 0, n = gsf_infile_num_children(dir); !child && i < n; ++i) {
            const char* other = gsf_infile_name_by_index(dir, i);
            if (other && g_ascii_strcasecmp(other, name.c_str()) == 0) child = gsf_infile_child_by_index(dir, i);
        }
        if (!child) return nullptr;
        at.reset(child);
    }
    return at.release();
}

// A relationship's target, which is relative to the package's root (or
// absolute), as a part name: percent escapes decoded, "." and ".." resolved.
std::string partName(std::string_view target) {
    std::vector<std::string> parts;
    std::string part;
    auto endPart = [&] {
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    };
    for (size_t i = 0; i < target.size() && target[i] != '#' && target[i] != '?'; ++i) {
        char c = target[i];
        if (c == '/' || c == '\\') {
            endPart();
        } else if (c == '%' && i + 2 < target.size() && std::isxdigit(uint8_t(target[i + 1])) &&
                   std::isxdigit(uint8_t(target[i + 2]))) {
            part.push_back(char(std::stoi(std::string(target.substr(i + 1, 2)), nullptr, 16)));
            i += 2;
        } else {
            part.push_back(c);
        }
    }
    endPart();
    std::string name;
    for (const std::string& p : parts) name += (name.empty() ? "" : "/") + p;
    return name;
}

// Each relationship of a relationships part that points into the package:
// its type and its target as a part name (a relative target is taken from
// the folder `from`). False when the part is missing or cannot be read.
bool readRelationships(GsfInfile* zip, const std::string& part, std::string_view from, size_t cap,
                       const std::function<void(const std::string& type, const std::string& target)>& each) {
    GsfPtr<GsfInput> rels(memberAt(zip, part));
    if (!rels) return false;
    std::string target, type, mode;
    try {
        MemberXml xml(rels.get(), cap);
        xml.parse(
            [&](const Element& e) {
                if (!e.start || e.ns != kRelationships || e.name != "Relationship") return;
                if (!xml.attribute(e, "Type", "", type) || !xml.attribute(e, "Target", "", target)) return;
                if (xml.attribute(e, "TargetMode", "", mode) && mode == "External") return;
                bool absolute = !target.empty() && (target[0] == '/' || target[0] == '\\');
                each(type, partName(absolute ? target : std::string(from) + "/" + target));
            },
            [](std::string_view) {});
    } catch (const ConvertError&) {
        return false;
    }
    return true;
}

// The package's main part, as its relationships (_rels/.rels) name it: a
// document's main part need not be word/document.xml. "" when none is named
// or the relationships cannot be read.
std::string mainPart(GsfInfile* zip, size_t cap) {
    std::string main;
    readRelationships(zip, "_rels/.rels", "", cap, [&](const std::string& type, const std::string& target) {
        if (main.empty() && (type == kOfficeDocument || type == kOfficeDocumentStrict)) main = target;
    });
    return main;
}

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// A .docx's lists: its styles and numbering parts, as the main part's
// relationships name them. A part that cannot be read leaves its lists out;
// the text is still read.
void readDocxNumbering(GsfInfile* zip, const std::string& main, size_t cap, OoxmlNumbering& numbering) {
    const size_t slash = main.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : main.substr(0, slash);
    const std::string rels = (folder.empty() ? "" : folder + "/") + "_rels/" + main.substr(slash + 1) + ".rels";
    std::string styles, lists;
    bool named = readRelationships(zip, rels, folder, cap, [&](const std::string& type, const std::string& target) {
        if (styles.empty() && endsWith(type, "/relationships/styles")) styles = target;
        if (lists.empty() && endsWith(type, "/relationships/numbering")) lists = target;
    });
    if (!named) {
        styles = "word/styles.xml";
        lists = "word/numbering.xml";
    }
    for (bool isStyles : {true, false}) {
        const std::string& part = isStyles ? styles : lists;
        GsfPtr<GsfInput> member(part.empty() ? nullptr : memberAt(zip, part));
        if (!member) continue;
        try {
            MemberXml xml(member.get(), cap);
            xml.parse(
                [&](const Element& e) {
                    if (xml.depth() < (e.start ? 2 : 1)) return;  // the root
                    if (isStyles)
                        numbering.styleElement(xml, e);
                    else
                        numbering.numberingElement(xml, e);
                },
                [](std::string_view) {});
        } catch (const ConvertError&) {
        }
    }
}

// Whether an OpenDocument package keeps its content encrypted: its manifest
// gives content.xml encryption data. A damaged manifest is no proof.
bool contentEncrypted(GsfInfile* zip, size_t cap) {
    GsfPtr<GsfInput> manifest(memberAt(zip, "META-INF/manifest.xml"));
    if (!manifest) return false;
    bool encrypted = false;
    bool content = false;
    std::string path;
    try {
        MemberXml xml(manifest.get(), cap);
        xml.parse(
            [&](const Element& e) {
                if (e.ns != kManifest) return;
                if (e.name == "file-entry")
                    content =
                        e.start && xml.attribute(e, "full-path", kManifest, path) && partName(path) == "content.xml";
                else if (e.start && e.name == "encryption-data" && content)
                    encrypted = true;
            },
            [](std::string_view) {});
    } catch (const ConvertError&) {
        return false;
    }
    return encrypted;
}

// An OpenDocument's common styles (styles.xml): list styles, paragraph
// styles and the outline style. A part that cannot be read leaves them out;
// the text is still read.
void readOdfStyles(GsfInfile* zip, size_t cap, OdfLists& lists) {
    GsfPtr<GsfInput> member(memberAt(zip, "styles.xml"));
    if (!member) return;
    try {
        MemberXml xml(member.get(), cap);
        xml.parse([&](const Element& e) { lists.styleElement(xml, e); }, [](std::string_view) {});
    } catch (const ConvertError&) {
    }
}

}  // namespace

void ZipDocReader::read(const char* data, size_t size, TextWriter& out) {
    GsfPtr<GsfInfile> zip = openContainer(data, size, &gsf_infile_zip_new, "damaged ZIP container");
    std::string main = mainPart(zip.get(), limits_.maxMember);
    GsfPtr<GsfInput> member(main.empty() ? nullptr : memberAt(zip.get(), main));
    if (!member) {
        main = "word/document.xml";
        member.reset(memberAt(zip.get(), main));
    }
    if (member) {
        OoxmlNumbering numbering;
        readDocxNumbering(zip.get(), main, limits_.maxMember, numbering);
        MemberXml xml(member.get(), limits_.maxMember);
        out.expect(size_t(gsf_input_size(member.get())));  // the text is shorter than its XML
        readDocx(xml, out, numbering);
        return;
    }
    member.reset(gsf_infile_child_by_name(zip.get(), "content.xml"));
    if (member) {
        if (contentEncrypted(zip.get(), limits_.maxMember)) throw ConvertError("an encrypted OpenDocument document");
        OdfLists lists;
        readOdfStyles(zip.get(), limits_.maxMember, lists);
        MemberXml xml(member.get(), limits_.maxMember);
        out.expect(size_t(gsf_input_size(member.get())));
        readOdt(xml, out, lists);
        return;
    }
    notWordOrOdf();
}

void ZipDocReader::readWordXml(const char* data, size_t size, TextWriter& out) {
    GsfPtr<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8*>(data), gsf_off_t(size), FALSE));
    MemberXml xml(input.get(), limits_.maxMember);
    out.expect(size);
    OoxmlNumbering numbering;  // filled from the document's own lists and styles, which come before its body
    readDocx(xml, out, numbering);
}

}  // namespace textutil
