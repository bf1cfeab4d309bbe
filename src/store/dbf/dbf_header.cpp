/*
 * Reads and writes a dBase table header: the fixed head, then one descriptor per field.
 * ParseDbfHeader checks the version byte, the encryption byte and the lengths, then walks the
 * descriptor slots up to the 0x0D terminator, upper-casing each name and giving each field its
 * byte offset in the record. LayoutDbfFields checks a new field list and works out the record and
 * header lengths that SerializeDbfHeader then writes. SerializeDbfHeaderHead gives only the first
 * 12 bytes, so a writer can rewrite the date and record count without touching the descriptors.
 */
#include "store/dbf/dbf_header.h"

#include <cstring>
#include <ctime>
#include <set>

#include "platform/ascii_case.h"
#include "store/files/little_endian.h"

namespace store {
namespace {

// Versions whose records are laid out as dBase III lays them out. Memo and FoxPro variants
// are readable this way as long as we never interpret their memo or binary fields.
bool IsReadableVersion(uint8_t v) {
    switch (v) {
        case 0x03:
        case 0x83:
        case 0x04:
        case 0x05:
        case 0x07:
        case 0x87:
        case 0x8B:
        case 0x30:
        case 0x31:
        case 0x32:
        case 0xF5:
            return true;
        default:
            return false;
    }
}

// Stores the reason only when the caller asked for one, and always returns false, so checks can
// end with return Fail(...).
bool Fail(std::string* error, const char* why) {
    if (error != nullptr) *error = why;
    return false;
}

// ASCII only: a name starts with a letter, and later characters may be letters, digits or
// underscore.
bool IsNameCharacter(char c, bool first) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (first) return letter;
    return letter || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

bool ParseDbfHeader(std::string_view bytes, DbfHeader* header, std::string* error) {
    if (bytes.size() < kDbfHeaderSize) return Fail(error, "file shorter than a table header");
    DbfHeader h;
    h.version = static_cast<uint8_t>(bytes[0]);
    if (!IsReadableVersion(h.version)) return Fail(error, "not a dBase table (unknown version byte)");
    if (bytes[15] != 0) return Fail(error, "table is encrypted");
    int yy = static_cast<uint8_t>(bytes[1]);
    // The year byte counts from 1900 when above 99 (124 gives 2024) and for 80 to 99 (95 gives
    // 1995); below 80 it counts from 2000 (5 gives 2005).
    h.year = yy > 99 ? 1900 + yy : (yy < 80 ? 2000 + yy : 1900 + yy);
    h.month = static_cast<uint8_t>(bytes[2]);
    h.day = static_cast<uint8_t>(bytes[3]);
    h.record_count = Load32(&bytes[4]);
    h.header_length = Load16(&bytes[8]);
    h.record_length = Load16(&bytes[10]);
    h.reserved.assign(bytes.substr(12, 20));
    // The header must hold at least the fixed head plus the terminator byte.
    if (h.header_length < kDbfHeaderSize + 1) return Fail(error, "header length too small");
    if (h.record_length < 1) return Fail(error, "record length is zero");
    if (bytes.size() < static_cast<size_t>(h.header_length))
        return Fail(error, "file shorter than its header");

    // Only whole descriptor slots inside header_length count; a partial slot at the end is
    // ignored.
    const int slots = (h.header_length - kDbfHeaderSize) / kDbfDescriptorSize;
    // Byte 0 of each record comes before every field, so the first field starts at offset 1.
    int offset = 1;
    std::set<std::string> names;
    for (int i = 0; i < slots; ++i) {
        size_t at = kDbfHeaderSize + static_cast<size_t>(i) * kDbfDescriptorSize;
        if (bytes[at] == '\x0D') break;
        DbfField f;
        size_t name_len = 0;
        while (name_len < 11 && bytes[at + name_len] != '\0') ++name_len;
        f.name.assign(bytes.substr(at, std::min<size_t>(name_len, kDbfMaxNameLength)));
        // Some writers pad names with blanks instead of NULs.
        f.name.erase(f.name.find_last_not_of(' ') + 1);
        for (char& c : f.name) c = platform::AsciiUpper(c);
        f.type = platform::AsciiUpper(bytes[at + 11]);
        int low = static_cast<uint8_t>(bytes[at + 16]);
        int high = static_cast<uint8_t>(bytes[at + 17]);
        // Only C fields take both length bytes as a 16-bit length; for other types the second byte
        // holds the decimals.
        if (f.type == 'C') {
            f.length = low + 256 * high;  // Clipper's long character fields
        } else {
            f.length = low;
            f.decimals = high;
        }
        if (f.name.empty()) return Fail(error, "field descriptor without a name");
        if (f.length <= 0) return Fail(error, "field of length zero");
        if (!names.insert(f.name).second) return Fail(error, "field name appears twice");
        f.offset = offset;
        offset += f.length;
        // Fields may end before the record length here; the terminator check below decides whether
        // a shorter layout is accepted.
        if (offset > h.record_length) return Fail(error, "fields longer than the record length");
        h.fields.push_back(std::move(f));
    }
    // The descriptors end with 0x0D inside the header, or, for writers that leave it out, exactly
    // at the header's end with fields filling the record. Otherwise the header length cuts the
    // descriptors short, and records read with the fields that fit would be garbage.
    const size_t end_mark = kDbfHeaderSize + static_cast<size_t>(h.fields.size()) * kDbfDescriptorSize;
    const bool marked = end_mark < static_cast<size_t>(h.header_length) && bytes[end_mark] == '\x0D';
    // Without a terminator, fields of lengths 10 and 5 pass only when record_length is 16 (offset
    // 1 + 10 + 5).
    if (!marked && offset != h.record_length)
        return Fail(error, "header length too short for its field descriptors");
    *header = std::move(h);
    return true;
}

bool LayoutDbfFields(std::vector<DbfField>* fields, int* header_length, int* record_length,
                     std::string* error) {
    if (fields->empty()) return Fail(error, "a table needs at least one field");
    std::set<std::string> names;
    int offset = 1;
    for (DbfField& f : *fields) {
        if (f.name.empty() || f.name.size() > kDbfMaxNameLength) return Fail(error, "bad field name length");
        for (size_t i = 0; i < f.name.size(); ++i) {
            if (!IsNameCharacter(f.name[i], i == 0)) return Fail(error, "bad character in field name");
            f.name[i] = platform::AsciiUpper(f.name[i]);
        }
        if (!names.insert(f.name).second) return Fail(error, "field name appears twice");
        f.type = platform::AsciiUpper(f.type);
        switch (f.type) {
            case 'C':
                if (f.length < 1 || f.length > 65535) return Fail(error, "bad character field length");
                f.decimals = 0;
                break;
            case 'N':
                if (f.length < 1 || f.length > 20) return Fail(error, "bad numeric field length");
                // Decimals must leave room for a digit and the point: a length of 5 allows at most
                // 3.
                if (f.decimals < 0 || f.decimals > 15 || (f.decimals > 0 && f.decimals > f.length - 2)) {
                    return Fail(error, "bad numeric field decimals");
                }
                break;
            case 'D':
                f.length = 8;
                f.decimals = 0;
                break;
            case 'L':
                f.length = 1;
                f.decimals = 0;
                break;
            default:
                return Fail(error, "unsupported field type");
        }
        f.offset = offset;
        offset += f.length;
        // The record length is written as 16 bits, so the running offset may not pass 65535.
        if (offset > 65535) return Fail(error, "record longer than 65535 bytes");
    }
    *record_length = offset;
    *header_length = kDbfHeaderSize + kDbfDescriptorSize * static_cast<int>(fields->size()) + 2;
    // The header length counts the head, the descriptors and two more bytes, and it must fit its
    // 16-bit slot.
    if (*header_length > 65535) return Fail(error, "too many fields");
    return true;
}

void StampToday(DbfHeader* header) {
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    header->year = local.tm_year + 1900;
    header->month = local.tm_mon + 1;
    header->day = local.tm_mday;
}

std::string SerializeDbfHeaderHead(const DbfHeader& header) {
    std::string b(12, '\0');
    b[0] = static_cast<char>(header.version);
    // The year is stored as years since 1900 (2024 gives 124), which ParseDbfHeader reads back
    // through its above-99 branch.
    b[1] = static_cast<char>(header.year - 1900);
    b[2] = static_cast<char>(header.month);
    b[3] = static_cast<char>(header.day);
    Store32(&b[4], header.record_count);
    Store16(&b[8], static_cast<uint16_t>(header.header_length));
    Store16(&b[10], static_cast<uint16_t>(header.record_length));
    return b;
}

std::string SerializeDbfHeader(const DbfHeader& header) {
    std::string b = SerializeDbfHeaderHead(header);
    b += header.reserved;
    // Reserved bytes are padded with NULs, or cut, so the descriptors start exactly at
    // kDbfHeaderSize.
    b.resize(kDbfHeaderSize, '\0');
    for (const DbfField& f : header.fields) {
        std::string d(kDbfDescriptorSize, '\0');
        std::memcpy(d.data(), f.name.data(), std::min<size_t>(f.name.size(), kDbfMaxNameLength));
        d[11] = f.type;
        if (f.type == 'C') {
            Store16(&d[16], static_cast<uint16_t>(f.length));
        } else {
            d[16] = static_cast<char>(f.length);
            d[17] = static_cast<char>(f.decimals);
        }
        b += d;
    }
    b += '\x0D';
    // Pads with NULs up to header_length, or cuts the descriptors short when they do not fit.
    b.resize(static_cast<size_t>(header.header_length), '\0');
    return b;
}

}  // namespace store
