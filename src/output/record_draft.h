#pragma once
// A new record prepared in full before it touches the table: every field's value is collected
// first, then the record is appended and written as one commit. A field the table lacks is
// found before anything is appended, so a failure never leaves a blank or half-written record.
#include <cstdint>
#include <string>
#include <vector>

class Wdbase;

class RecordDraft {
  public:
    void Text(const char* field, std::string value);
    void Number(const char* field, double value);
    void Logical(const char* field, bool value);
    // A record id in a text field, right-aligned as ids are stored ("%5ld").
    void Id(const char* field, int32_t id) { Number(field, id); }

    // Appends the record to the open table `db` and stands on it; it is committed when the
    // handle flushes, moves or closes. False, with nothing appended, when the table lacks one of
    // the fields (named in `*missing`) or refuses the append.
    bool AppendTo(Wdbase& db, std::string* missing) const;
    // Writes the values into the current record of the open table `db`, committed when the handle
    // flushes, moves or closes. False, with nothing written, when the table lacks one of the fields
    // (named in `*missing`) or stands at end of file.
    bool WriteTo(Wdbase& db, std::string* missing) const;

  private:
    bool HasFields(const Wdbase& db, std::string* missing) const;
    bool Fill(Wdbase& db) const;

    struct Value {
        std::string field;
        bool is_text;
        std::string text;
        double number;
    };
    std::vector<Value> values_;
};
