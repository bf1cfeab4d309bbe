#pragma once
// The fixed part of a dBase III table: the 32-byte file header and the field descriptors that
// follow it. Parsing works on bytes already in memory so that it can be checked in isolation.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace store {

struct DbfField {
    std::string name;  // upper case as stored, at most 10 characters
    char type = 'C';   // C, N, D, L (others are carried but read as text)
    int length = 0;
    int decimals = 0;
    int offset = 0;  // from the start of the record; the deletion flag is byte 0
};

struct DbfHeader {
    uint8_t version = 0x03;
    int year = 0;  // full year of the last update
    int month = 1;
    int day = 1;
    uint32_t record_count = 0;  // as the header says; the file size may disagree
    int header_length = 0;
    int record_length = 0;
    std::vector<DbfField> fields;
    // Bytes 12..31 of the header, kept as read so that a rewrite preserves what we do not use.
    std::string reserved = std::string(20, '\0');
};

constexpr int kDbfHeaderSize = 32;
constexpr int kDbfDescriptorSize = 32;
constexpr int kDbfMaxNameLength = 10;

// Parses the header and descriptors from `bytes` (at least the header length of the file).
// Returns false with a reason for anything a reader cannot trust: an unknown version, lengths
// that do not fit, a record length smaller than the fields need, overlapping names.
bool ParseDbfHeader(std::string_view bytes, DbfHeader* header, std::string* error);

// Lays out `fields` (offsets, header and record lengths) for a new table, checking names,
// types and lengths. False with a reason when the list cannot make a valid table.
bool LayoutDbfFields(std::vector<DbfField>* fields, int* header_length, int* record_length,
                     std::string* error);

// The 32 header bytes (count, date, lengths) followed by the descriptors, the 0x0D terminator
// and the 0x00 pad: exactly header_length bytes.
std::string SerializeDbfHeader(const DbfHeader& header);

// Sets the header's last-update date to today (local time).
void StampToday(DbfHeader* header);

// The 12 leading header bytes that change while a table is written: version, date, count,
// header and record lengths.
std::string SerializeDbfHeaderHead(const DbfHeader& header);

}  // namespace store
