/*
 * Turns each input line of a table load into a fixed-length DBF record image and spools the images
 * to a temporary file, so the table is written only after every line has been checked. Read must
 * come first: it fixes the field list, the form and the record length, and it counts the records.
 * ForEach then rewinds the spool and replays exactly that many images. Text lines are split on
 * tabs and fill the fields in order, while JSON lines name their fields and leave the others
 * blank. Every value passes through the form's adjust and then EncodeLoadedValue.
 */
#include "zotool/load_input.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "zotool/load_json.h"
#include "zotool/load_value.h"

namespace zotool {
namespace {

std::string Quote(const std::string& value) { return "\"" + value + "\""; }

}  // namespace

LoadInput::~LoadInput() {
    // Closing the tmpfile stream also removes the file.
    if (spool_ != nullptr) std::fclose(spool_);
}

bool LoadInput::Read(std::FILE* in, const std::vector<store::DbfField>& fields, const LoadInputForm& form) {
    // Only a pointer is kept, so `fields` must outlive the later ForEach calls.
    fields_ = &fields;
    form_ = form;
    // The image is one byte for the deletion flag plus each field's length; fields of 10 and 4
    // bytes give 15.
    record_length_ = 1;
    for (const store::DbfField& field : fields) record_length_ += static_cast<size_t>(field.length);
    spool_ = std::tmpfile();
    if (spool_ == nullptr) {
        std::fprintf(stderr, "zotool table load: cannot make a temporary file for the input\n");
        return false;
    }
    char* buffer = nullptr;
    size_t capacity = 0;
    ssize_t got;
    long line_number = 0;
    bool ok = true;
    std::string record;
    // getline grows `buffer` as needed, and the trailing \n and \r of either line-ending style are
    // stripped before encoding.
    while (ok && (got = ::getline(&buffer, &capacity, in)) != -1) {
        ++line_number;
        std::string line(buffer, static_cast<size_t>(got));
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        const std::string fault = Encode(line, &record);
        if (fault.empty()) {
            // A short write clears `ok`, which ends the loop.
            ok = std::fwrite(record.data(), 1, record.size(), spool_) == record.size();
            if (!ok) std::fprintf(stderr, "zotool table load: cannot write the input to a temporary file\n");
            ++records_;
        } else if (form_.skip_bad) {
            std::fprintf(stderr, "zotool table load: skipped line %ld: %s\n", line_number, fault.c_str());
            ++skipped_;
        } else {
            std::fprintf(stderr, "zotool table load: line %ld: %s; nothing was written\n", line_number,
                         fault.c_str());
            // Reading stops at the first bad line, and the lines after it are not read.
            ok = false;
        }
    }
    std::free(buffer);
    // Flushing reports a late write failure before anything is loaded from the spool.
    return ok && std::fflush(spool_) == 0;
}

bool LoadInput::ForEach(const std::function<bool(const std::string&)>& take) const {
    // Rewinding lets ForEach run more than once over the same spool.
    std::rewind(spool_);
    std::string record(record_length_, ' ');
    for (long i = 0; i < records_; ++i) {
        // A short read ends the replay with false.
        if (std::fread(record.data(), 1, record.size(), spool_) != record.size()) return false;
        if (!take(record)) return false;
    }
    return true;
}

std::string LoadInput::Encode(const std::string& line, std::string* record) const {
    // Starting from blanks is what leaves the fields a JSON line does not name blank.
    record->assign(record_length_, ' ');
    return form_.json ? EncodeJson(line, record) : EncodeText(line, record);
}

// Values in field order separated by tabs; "*" and a tab in front marks the record deleted.
std::string LoadInput::EncodeText(const std::string& line, std::string* record) const {
    // For example, "*\tA\t1" is a deleted record with the values "A" and "1". A line without tabs
    // gives one value, and an empty line gives one empty value.
    const bool deleted = line.compare(0, 2, "*\t") == 0;
    std::vector<std::string> values;
    for (size_t at = deleted ? 2 : 0;;) {
        const size_t end = line.find('\t', at);
        values.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    if (values.size() != fields_->size()) {
        return std::to_string(values.size()) + " values, the table has " + std::to_string(fields_->size()) +
               " fields";
    }
    (*record)[0] = deleted ? '*' : ' ';
    size_t offset = 1;
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string fault = EncodeValue((*fields_)[i], values[i], record->data() + offset);
        if (!fault.empty()) return fault;
        offset += static_cast<size_t>((*fields_)[i].length);
    }
    return "";
}

// Fields by name; a field the line does not name stays blank.
std::string LoadInput::EncodeJson(const std::string& line, std::string* record) const {
    JsonRecordLine json;
    const std::string fault = ReadJsonRecordLine(line, &json);
    if (!fault.empty()) return "not a record of `table dump --json`: " + fault;
    (*record)[0] = json.deleted ? '*' : ' ';
    for (const auto& [name, value] : json.fields) {
        // The offset restarts for each named field and sums the lengths of the fields before the
        // match, which is found by name regardless of case.
        size_t offset = 1;
        const store::DbfField* field = nullptr;
        for (const store::DbfField& candidate : *fields_) {
            if (::strcasecmp(candidate.name.c_str(), name.c_str()) == 0) {
                field = &candidate;
                break;
            }
            offset += static_cast<size_t>(candidate.length);
        }
        if (field == nullptr) return "the table has no field " + name;
        using Kind = JsonValueText::Kind;
        // A JSON number may go only into an N or F field, and true or false only into an L field.
        // Strings, and null (which arrives as empty text), are left to EncodeLoadedValue.
        const bool numeric = field->type == 'N' || field->type == 'F';
        if ((value.kind == Kind::kNumber && !numeric) || (value.kind == Kind::kLogical && field->type != 'L'))
            return field->name + " " + Quote(value.text) + " is not a value of a " + field->type + " field";
        const std::string problem = EncodeValue(*field, value.text, record->data() + offset);
        if (!problem.empty()) return problem;
    }
    return "";
}

std::string LoadInput::EncodeValue(const store::DbfField& field, const std::string& value, char* out) const {
    // adjust rewrites the value before it is encoded, but fault messages quote the value as it was
    // given.
    const std::string given = form_.adjust ? form_.adjust(field, value) : value;
    std::string bytes;
    const std::string fault = EncodeLoadedValue(field, given, &bytes);
    if (!fault.empty()) return field.name + " " + Quote(value) + " " + fault;
    // `out` points at the field's offset in an image sized by record_length_.
    std::memcpy(out, bytes.data(), bytes.size());
    return "";
}

}  // namespace zotool
