/*
 * Parses one line of `table dump --json` output into a deletion flag and a list of field names
 * with their values as text. LineReader is a cursor over the line that skips spaces and tabs
 * before each token and keeps only the first fault, together with its character position.
 * ReadJsonRecordLine walks the members of the outer object, and ReadFields walks the inner
 * "fields" object. Values are tagged with their kind but kept as text, not converted.
 */
#include "zotool/load_json.h"

#include <cctype>
#include <charconv>

namespace zotool {
namespace {

// A reader over one line; every Read* returns false with `error` set on the first fault.
class LineReader {
  public:
    // A string_view does not copy the text, so the line must outlive the reader.
    explicit LineReader(std::string_view text) : text_(text) {}

    bool Expect(char c) {
        SkipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        // For example, Expect(':') facing 'x' at index 4 fails with "expected ':' at character 5".
        return Fail(std::string("expected '") + c + "'");
    }
    bool Peek(char c) {
        SkipBlanks();
        return at_ < text_.size() && text_[at_] == c;
    }
    bool AtEnd() {
        SkipBlanks();
        return at_ == text_.size();
    }

    bool ReadString(std::string* out) {
        if (!Expect('"')) return false;
        out->clear();
        // The string ends at the first unescaped quote; an escaped quote is taken together with
        // its backslash below.
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            if (c != '\\') {
                out->push_back(c);
                continue;
            }
            // A backslash at the very end of the line leaves the loop, and the closing Expect then
            // reports the missing quote.
            if (at_ >= text_.size()) break;
            c = text_[at_++];
            switch (c) {
                case '"':
                case '\\':
                case '/':
                    out->push_back(c);
                    break;
                case 'b':
                    out->push_back('\b');
                    break;
                case 'f':
                    out->push_back('\f');
                    break;
                case 'n':
                    out->push_back('\n');
                    break;
                case 'r':
                    out->push_back('\r');
                    break;
                case 't':
                    out->push_back('\t');
                    break;
                case 'u':
                    if (!ReadByteEscape(out)) return false;
                    break;
                default:
                    return Fail(std::string("unknown escape \\") + c);
            }
        }
        return Expect('"');
    }

    bool ReadValue(JsonValueText* value) {
        SkipBlanks();
        if (Peek('"')) {
            value->kind = JsonValueText::Kind::kString;
            return ReadString(&value->text);
        }
        const size_t start = at_;
        // Any other value is a run of letters, digits, '-', '+' and '.', and it is classified only
        // by its text; the digits themselves are not checked here.
        while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) ||
                                      text_[at_] == '-' || text_[at_] == '+' || text_[at_] == '.')) {
            ++at_;
        }
        value->text = std::string(text_.substr(start, at_ - start));
        // null gives empty text, so a null field loads as blank.
        if (value->text == "null") {
            value->kind = JsonValueText::Kind::kNull;
            value->text.clear();
        } else if (value->text == "true" || value->text == "false") {
            value->kind = JsonValueText::Kind::kLogical;
        } else if (!value->text.empty() &&
                   (value->text[0] == '-' || std::isdigit(static_cast<unsigned char>(value->text[0])))) {
            value->kind = JsonValueText::Kind::kNumber;
        } else {
            return Fail("expected a value");
        }
        return true;
    }

    bool Fail(const std::string& what) {
        // Only the first fault is kept, so a follow-up failure cannot hide the real cause.
        if (error_.empty()) error_ = what + " at character " + std::to_string(at_ + 1);
        return false;
    }
    const std::string& Error() const { return error_; }

  private:
    void SkipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }

    // Table bytes are written as \u00XX (their Latin-1 reading); a character beyond that range
    // names no byte of the table.
    bool ReadByteEscape(std::string* out) {
        unsigned code = 0;
        const char* begin = text_.data() + at_;
        const auto [end, ec] =
            std::from_chars(begin, begin + std::min<size_t>(4, text_.size() - at_), code, 16);
        if (ec != std::errc() || end != begin + 4) return Fail("bad \\u escape");
        if (code > 0xFF) return Fail("\\u" + std::string(begin, 4) + " is no byte of a table");
        at_ += 4;
        out->push_back(static_cast<char>(code));
        return true;
    }

    std::string_view text_;
    size_t at_ = 0;
    std::string error_;
};

bool ReadFields(LineReader& reader, JsonRecordLine* record) {
    if (!reader.Expect('{')) return false;
    // An empty object {} is allowed and adds no fields.
    if (reader.Peek('}')) return reader.Expect('}');
    do {
        std::pair<std::string, JsonValueText> field;
        if (!reader.ReadString(&field.first) || !reader.Expect(':') || !reader.ReadValue(&field.second))
            return false;
        record->fields.push_back(std::move(field));
    } while (reader.Peek(',') && reader.Expect(','));
    return reader.Expect('}');
}

}  // namespace

std::string ReadJsonRecordLine(std::string_view line, JsonRecordLine* record) {
    LineReader reader(line);
    *record = {};
    bool ok = reader.Expect('{');
    bool first = true;
    while (ok && !reader.AtEnd() && !reader.Peek('}')) {
        std::string name;
        // Every member after the first needs a leading comma. Members may come in any order, and a
        // repeated "fields" appends its fields again.
        ok = (first || reader.Expect(',')) && reader.ReadString(&name) && reader.Expect(':');
        first = false;
        if (!ok) break;
        JsonValueText value;
        if (name == "fields") {
            ok = ReadFields(reader, record);
        } else if (name == "recno" || name == "deleted") {
            ok = reader.ReadValue(&value);
            if (ok && name == "deleted" && value.kind != JsonValueText::Kind::kLogical)
                ok = reader.Fail("\"deleted\" wants true or false");
            // Only the exact text true sets the flag.
            if (name == "deleted") record->deleted = value.text == "true";
        } else {
            ok = reader.Fail("unknown member \"" + name + "\"");
        }
    }
    ok = ok && reader.Expect('}');
    // Anything other than spaces or tabs after the closing brace rejects the line.
    if (ok && !reader.AtEnd()) ok = reader.Fail("text after the record");
    return ok ? "" : reader.Error();
}

}  // namespace zotool
