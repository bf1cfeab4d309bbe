#pragma once
// The input of `zotool table load`, read whole and checked against the table's fields before
// anything is written: each line becomes the record image the table will hold, spooled to a
// temporary file, so that a bad value found on the last line leaves the table untouched.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "store/dbf/dbf_header.h"

namespace zotool {

struct LoadInputForm {
    bool json = false;      // lines as `table dump --json` prints them, else tab-separated values
    bool skip_bad = false;  // leave out the lines that do not fit, naming each, instead of stopping
    // Rewrites the value given for a field before it is checked (ids in a data set's form);
    // may be empty.
    std::function<std::string(const store::DbfField&, const std::string&)> adjust;
};

class LoadInput {
  public:
    ~LoadInput();

    // Reads `in` to its end. False, with the fault named on stderr, when a line does not fit
    // (unless skip_bad) or the spool cannot be written.
    bool Read(std::FILE* in, const std::vector<store::DbfField>& fields, const LoadInputForm& form);

    long Records() const { return records_; }
    long Skipped() const { return skipped_; }

    // Hands the record images over in input order: a deletion flag ('*' or ' ') and the
    // field bytes. Stops at the first false of `take`.
    bool ForEach(const std::function<bool(const std::string&)>& take) const;

  private:
    std::string Encode(const std::string& line, std::string* record) const;
    std::string EncodeText(const std::string& line, std::string* record) const;
    std::string EncodeJson(const std::string& line, std::string* record) const;
    std::string EncodeValue(const store::DbfField& field, const std::string& value, char* out) const;

    const std::vector<store::DbfField>* fields_ = nullptr;
    LoadInputForm form_;
    size_t record_length_ = 1;
    std::FILE* spool_ = nullptr;
    long records_ = 0;
    long skipped_ = 0;
};

}  // namespace zotool
