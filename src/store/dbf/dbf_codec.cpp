/*
 * Moves values into and out of the fixed-width bytes of xBase fields, by field type: N and F hold
 * numbers written by FormatNumberTo at the field's length and decimals, L holds one byte ('T', 'F'
 * or blank), and other types hold left-aligned text padded with spaces. Encoders write
 * field.length bytes (one for L) into out, which must have that room. ConvertFieldValue re-encodes
 * a stored value from one field definition to another by the same rules.
 */
#include "store/dbf/dbf_codec.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "store/dbf/xbase_number.h"

namespace store {
namespace {

bool IsBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

std::string_view TrimBlanks(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

void PutLeft(std::string_view text, char* out, int length) {
    size_t n = std::min(text.size(), static_cast<size_t>(length));
    std::memcpy(out, text.data(), n);
    std::memset(out + n, ' ', static_cast<size_t>(length) - n);
}

// Text that does not fit fills the field with '*' instead of losing digits: "12345" in a length-4
// field gives "****".
void PutRight(std::string_view text, char* out, int length) {
    if (text.size() > static_cast<size_t>(length)) {
        std::memset(out, '*', static_cast<size_t>(length));
        return;
    }
    size_t pad = static_cast<size_t>(length) - text.size();
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, text.data(), text.size());
}

// Any other byte, including a blank, maps to ' ' (unknown).
char LogicalByte(char c) {
    switch (c) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            return 'T';
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return 'F';
        default:
            return ' ';
    }
}

}  // namespace

void EncodeFieldText(const DbfField& field, std::string_view text, char* out) {
    switch (field.type) {
        case 'N':
        case 'F':
            // Blank text leaves the field blank instead of passing it to the number formatter.
            if (IsBlank(text)) {
                std::memset(out, ' ', static_cast<size_t>(field.length));
            } else {
                FormatNumberTo(ParseNumber(text), field.length, field.decimals, out);
            }
            return;
        case 'L':
            // Only the first character counts: "yes" gives 'T' and "maybe" gives ' '.
            out[0] = text.empty() ? ' ' : LogicalByte(text[0]);
            return;
        default:
            PutLeft(text, out, field.length);
    }
}

void EncodeFieldNumber(const DbfField& field, double value, char* out) {
    switch (field.type) {
        case 'N':
        case 'F':
            FormatNumberTo(value, field.length, field.decimals, out);
            return;
        case 'L':
            out[0] = value != 0 ? 'T' : 'F';
            return;
        // A D field gets the number written with no decimals.
        case 'D':
            FormatNumberTo(value, field.length, 0, out);
            return;
        default: {
            // The shortest text that reads back as the same number, right-aligned as numbers
            // in text fields (identifiers) stand.
            char buf[64];
            // NaN and infinity take the error path and fill the field with '*'; 12.5 in a length-6
            // text field gives "  12.5".
            auto r = std::isfinite(value)
                         ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                         : std::to_chars_result{buf, std::errc::value_too_large};
            if (r.ec != std::errc()) {
                std::memset(out, '*', static_cast<size_t>(field.length));
                return;
            }
            PutRight(std::string_view(buf, static_cast<size_t>(r.ptr - buf)), out, field.length);
        }
    }
}

double DecodeFieldNumber(const DbfField& field, std::string_view bytes) {
    // A logical field reads as 1 for true and 0 otherwise, blank included.
    if (field.type == 'L') return DecodeFieldLogical(bytes) ? 1 : 0;
    return ParseNumber(bytes);
}

bool DecodeFieldLogical(std::string_view bytes) { return !bytes.empty() && LogicalByte(bytes[0]) == 'T'; }

void ConvertFieldValue(const DbfField& from, std::string_view bytes, const DbfField& to, char* out) {
    bool numeric_from = from.type == 'N' || from.type == 'F';
    if (to.type == 'L') {
        char c = bytes.empty() ? ' ' : bytes[0];
        if (from.type == 'L') {
            out[0] = LogicalByte(c);
        } else if (IsBlank(bytes)) {
            out[0] = ' ';
        } else {
            // A non-logical source is true when its first byte is '1' or a true letter, so "0" and
            // "X" give 'F'.
            out[0] = (c == '1' || LogicalByte(c) == 'T') ? 'T' : 'F';
        }
        return;
    }
    if (from.type == 'L') {
        // Only the logical byte itself is passed on, re-encoded for the target type.
        EncodeFieldText(to, std::string_view(bytes.data(), bytes.empty() ? 0 : 1), out);
        return;
    }
    if ((to.type == 'N' || to.type == 'F') || (to.type == 'C' && numeric_from)) {
        if (IsBlank(bytes)) {
            std::memset(out, ' ', static_cast<size_t>(to.length));
        } else if (to.type == 'C') {
            // A number going into a text field keeps its stored digits, trimmed and right-aligned:
            // "  3.50" becomes "3.50" padded on the left.
            PutRight(TrimBlanks(bytes), out, to.length);
        } else {
            FormatNumberTo(ParseNumber(bytes), to.length, to.decimals, out);
        }
        return;
    }
    // Other pairs copy the bytes left-aligned, cut or padded to the target length.
    PutLeft(bytes, out, to.length);
}

}  // namespace store
