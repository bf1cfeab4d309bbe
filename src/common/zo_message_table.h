#pragma once
// Message texts kept in a table (the dispenser's message table of each language): records keyed
// on index 1 by the message code printed "%5ld", or "%5ld%2d" with a program number, holding the
// text in the field "STRING". The lookup needs only this much of a table.
#include <cstdint>
#include <string>

class Zo_MessageTable {
  public:
    virtual ~Zo_MessageTable() = default;
    virtual bool IsOpen() const = 0;
    // Selects index 1 and seeks `key` on it; true when a record was found.
    virtual bool SeekKey(const std::string& key) = 0;
    // The field of the found record as stored (trailing blanks kept).
    virtual std::string ReadField(const char* name) = 0;
};

// The "STRING" field (at most 126 characters) of message `code`; "" when `table` is null or
// closed or the code is absent.
std::string Zo_LookupMessage(Zo_MessageTable* table, int32_t code);
// Same for message `code` of program `program` ("%5ld%2d").
std::string Zo_LookupMessage(Zo_MessageTable* table, int32_t code, int program);
