#include "FieldCode.h"

#include <cctype>
#include <vector>

namespace textutil {

namespace {

bool letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
char lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

// Characters that a backslash makes literal inside an EQ element.
bool escapable(char c) { return c == ',' || c == ';' || c == '(' || c == ')' || c == '\\'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Where the \o switch is, outside quoted arguments such as \* "Font:Name"; npos when absent.
size_t overstrike(std::string_view s) {
    bool quoted = false;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && s[i] == '\\') {
            if (lower(s[i + 1]) == 'o' && (i + 2 == s.size() || !letter(s[i + 2]))) return i;
            ++i;  // an escaped character or a switch's first letter
        }
    }
    return std::string_view::npos;
}

}  // namespace

bool FieldCode::mayBeEq(std::string_view start) {
    while (!start.empty() && start.front() == ' ') start.remove_prefix(1);
    const std::string_view word = "eq";
    for (size_t i = 0; i < start.size() && i < 3; ++i) {
        if (i < 2 && lower(start[i]) != word[i]) return false;
        if (i == 2 && start[i] != ' ' && start[i] != '\\') return false;
    }
    return true;
}

std::string FieldCode::eqBaseText(std::string_view s) {
    if (!mayBeEq(s) || trimmed(s).size() < 2) return "";
    size_t i = overstrike(s);
    if (i == std::string_view::npos) return "";
    // The alignment options (\al, \ac, \ar, \ad ...), then the elements in parentheses.
    for (i += 2; i < s.size() && (s[i] == ' ' || (s[i] == '\\' && i + 1 < s.size() && letter(s[i + 1])));) {
        if (s[i++] == '\\')
            while (i < s.size() && letter(s[i])) ++i;
    }
    if (i >= s.size() || s[i] != '(') return "";
    // Elements are separated by commas (semicolons where the comma is a decimal sign).
    std::vector<std::string_view> elements;
    size_t from = ++i;
    for (int depth = 1; i < s.size() && depth > 0; ++i) {
        char c = s[i];
        if (c == '\\' && i + 1 < s.size() && escapable(s[i + 1])) {
            ++i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            elements.push_back(s.substr(from, i - from));
        } else if ((c == ',' || c == ';') && depth == 1) {
            elements.push_back(s.substr(from, i - from));
            from = i + 1;
        }
    }
    std::string text;
    for (std::string_view e : elements) {
        e = trimmed(e);
        // \s\up n(...) and \s\do n(...): the phonetic guide above or below.
        if (e.size() >= 2 && e[0] == '\\' && lower(e[1]) == 's' && (e.size() == 2 || !letter(e[2]))) continue;
        for (size_t k = 0; k < e.size(); ++k) {
            if (e[k] == '\\' && k + 1 < e.size() && escapable(e[k + 1])) ++k;
            text.push_back(e[k]);
        }
    }
    return text;
}

}  // namespace textutil
