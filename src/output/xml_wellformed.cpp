/*
 * Checks that a record text is well-formed XML content, meaning what may stand between a root's
 * tags, in a given encoding. One left-to-right pass branches on '<', '&' or plain text, and keeps
 * a stack of open element names that must be empty at the end. Names are ASCII only. Text
 * characters are measured by XmlCharacterAt, so a single byte the encoding forbids fails the whole
 * text.
 */
#include "output/xml_wellformed.h"

#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// A byte above 0x7F ends a name, so the markup around it then fails on what follows.
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Walks the text once; every step either consumes what it checked or fails.
class ContentCheck {
  public:
    ContentCheck(std::string_view text, XmlEncoding encoding) : text_(text), encoding_(encoding) {}

    bool Run() {
        // Entries are views into text_, compared with closing tags by their content.
        std::vector<std::string_view> open;
        while (at_ < text_.size()) {
            bool ok;
            if (text_[at_] == '<') {
                ok = Markup(open);
            } else if (text_[at_] == '&') {
                ok = Reference();
            } else {
                // "]]>" may not stand in text outside a CDATA section; a lone "]" passes.
                ok = !Ahead("]]>") && Character();
            }
            if (!ok) return false;
        }
        // "<A>x" fails because A is still open. Empty text, or text without elements, passes.
        return open.empty();
    }

  private:
    bool Ahead(std::string_view what) const { return text_.substr(at_, what.size()) == what; }

    bool Character() {
        const size_t length = XmlCharacterAt(text_, at_, encoding_);
        // When the length is 0 nothing is consumed and the caller fails at once, so the loops
        // never stall.
        at_ += length;
        return length > 0;
    }

    // Characters up to `end`, which is consumed too.
    bool CharactersUntil(std::string_view end) {
        // A missing terminator fails the whole text: "<![CDATA[abc" has no "]]>".
        const size_t stop = text_.find(end, at_);
        if (stop == std::string_view::npos) return false;
        while (at_ < stop) {
            if (!Character()) return false;
        }
        at_ += end.size();
        return true;
    }

    std::string_view Name() {
        const size_t start = at_;
        // An empty view means there is no name, and every caller treats that as failure.
        if (at_ >= text_.size() || !IsNameStart(text_[at_])) return {};
        while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
        return text_.substr(start, at_ - start);
    }

    size_t Spaces() {
        const size_t start = at_;
        while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
        return at_ - start;
    }

    // "&name;" of the five predefined entities, or "&#n;" / "&#xh;" naming an XML character.
    bool Reference() {
        ++at_;
        if (at_ < text_.size() && text_[at_] == '#') {
            ++at_;
            const bool hex = at_ < text_.size() && text_[at_] == 'x';
            if (hex) ++at_;
            const size_t start = at_;
            while (at_ < text_.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text_[at_]))
                                              : std::isdigit(static_cast<unsigned char>(text_[at_])))) {
                ++at_;
            }
            const std::string digits(text_.substr(start, at_ - start));
            // At most 8 digits keeps strtoul in range; "&#x10FFFF;" has 6. "&#;" fails, and so
            // does "&#X41;", since only a lowercase x starts hex.
            if (digits.empty() || digits.size() > 8 || !Ahead(";")) return false;
            ++at_;
            // "&#65;" gives 65 and passes; "&#0;" gives 0 and is refused.
            return IsXmlCodePoint(std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
        }
        const std::string_view name = Name();
        if (!Ahead(";")) return false;
        ++at_;
        // Any other entity name, such as "&nbsp;", fails.
        return name == "lt" || name == "gt" || name == "amp" || name == "apos" || name == "quot";
    }

    bool Markup(std::vector<std::string_view>& open) {
        if (Ahead("<!--")) return Comment();
        if (Ahead("<![CDATA[")) {
            at_ += 9;
            return CharactersUntil("]]>");
        }
        if (Ahead("<?")) return ProcessingInstruction();
        if (Ahead("</")) {
            at_ += 2;
            const std::string_view name = Name();
            Spaces();
            // The name must equal the innermost open one exactly, case included: "<A></a>" fails.
            if (name.empty() || !Ahead(">") || open.empty() || open.back() != name) return false;
            ++at_;
            open.pop_back();
            return true;
        }
        ++at_;
        const std::string_view name = Name();
        if (name.empty()) return false;
        std::set<std::string_view> attributes;
        while (true) {
            // Each attribute needs white space before it: "<A b='1'c='2'>" fails at c.
            const bool spaced = Spaces() > 0;
            if (Ahead(">")) {
                ++at_;
                open.push_back(name);
                return true;
            }
            if (Ahead("/>")) {
                at_ += 2;
                // A self-closing element pushes nothing, so nothing waits for its close.
                return true;
            }
            if (!spaced || !Attribute(attributes)) return false;
        }
    }

    // name = "value" or name = 'value'; a value holds no "<" and only whole references.
    bool Attribute(std::set<std::string_view>& seen) {
        const std::string_view name = Name();
        // A repeated attribute name fails the insert: "<A b='1' b='2'/>".
        if (name.empty() || !seen.insert(name).second) return false;
        Spaces();
        if (!Ahead("=")) return false;
        ++at_;
        Spaces();
        if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) return false;
        const char quote = text_[at_++];
        while (at_ < text_.size() && text_[at_] != quote) {
            if (text_[at_] == '<') return false;
            if (!(text_[at_] == '&' ? Reference() : Character())) return false;
        }
        if (at_ >= text_.size()) return false;
        ++at_;
        return true;
    }

    // A comment holds no "--" and does not end with "-".
    bool Comment() {
        at_ += 4;
        const size_t dashes = text_.find("--", at_);
        // The first "--" must begin "-->": "<!-- a -- b -->" fails, and so does "<!-- a --->",
        // since its first "--" begins "---".
        if (dashes == std::string_view::npos || text_.substr(dashes, 3) != "-->") return false;
        return CharactersUntil("-->");
    }

    // "<?target ...?>", the target any name but "xml" in any case (that is the declaration's).
    bool ProcessingInstruction() {
        at_ += 2;
        const std::string target(Name());
        // OR-ing with 0x20 folds ASCII case, so "XML" and "Xml" are refused, while
        // "xml-stylesheet" is longer and passes.
        if (target.empty() || (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
                               (target[2] | 0x20) == 'l')) {
            return false;
        }
        if (Ahead("?>")) {
            at_ += 2;
            return true;
        }
        // Data must follow a space: "<?pi data?>" passes, but "<?pi?x?>" fails.
        return Spaces() > 0 && CharactersUntil("?>");
    }

    std::string_view text_;
    XmlEncoding encoding_;
    size_t at_ = 0;
};

}  // namespace

bool IsWellFormedContent(std::string_view text, XmlEncoding encoding) {
    // Each call builds a new checker that starts at position 0 with no open elements.
    return ContentCheck(text, encoding).Run();
}
