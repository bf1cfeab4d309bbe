/*
 * Produces dBase III table files byte by byte. The constructor parses a field declaration, and Row
 * turns each row's values into a fixed-width record starting with a deletion flag byte. The quirk
 * setters only store header values. Bytes builds the header, the field descriptors, the
 * terminator, the records and the end mark, working out the header and record lengths from the
 * field list at that moment. Write saves those bytes to a file. ExtraRecordBytes has to come
 * before any Row, because Row writes the padding into each record when it is added.
 */
#include "support/table_builder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "store/files/little_endian.h"

namespace testing_support {
namespace {

// Only blanks are trimmed; an all-blank or empty string gives "".
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

TableBuilder::TableBuilder(const std::string& fields) {
    std::stringstream list(fields);
    std::string item;
    // Declarations are separated by commas, each "NAME TYPE[LENGTH][.DECIMALS]"; a blank item such
    // as one after a trailing comma has no name and throws.
    while (std::getline(list, item, ',')) {
        std::stringstream parts(Trim(item));
        Field f;
        std::string spec;
        parts >> f.name >> spec;
        if (f.name.empty() || spec.empty()) throw std::invalid_argument("bad field declaration: " + item);
        f.type = spec[0];
        // D and L have their usual widths unless one is given ("BORN D10", as some writers use).
        f.length = spec.size() > 1 ? std::atoi(spec.c_str() + 1) : f.type == 'D' ? 8 : f.type == 'L' ? 1 : 0;
        size_t dot = spec.find('.');
        // For "N10.3" the text after the dot gives 3 decimals.
        f.decimals = dot == std::string::npos ? 0 : std::atoi(spec.c_str() + dot + 1);
        if (f.length <= 0) throw std::invalid_argument("bad field length: " + item);
        fields_.push_back(f);
    }
}

TableBuilder& TableBuilder::Row(const std::vector<std::string>& values) {
    if (values.size() > fields_.size()) throw std::invalid_argument("more values than fields");
    // The leading blank is the deletion flag byte that Deleted() turns into '*'.
    std::string record = " ";
    for (size_t i = 0; i < fields_.size(); ++i) {
        const Field& f = fields_[i];
        // Missing trailing values are blank.
        std::string v = i < values.size() ? values[i] : "";
        std::string text;
        // A non-blank N value whose length differs from the field is reprinted: "12.5" in N10.3
        // becomes "    12.500".
        if (f.type == 'N' && static_cast<int>(v.size()) != f.length && !Trim(v).empty()) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%*.*f", f.length, f.decimals, std::strtod(v.c_str(), nullptr));
            text = buf;
        } else if (f.type == 'N') {
            text =
                std::string(static_cast<size_t>(f.length) - std::min(v.size(), static_cast<size_t>(f.length)),
                            ' ') +
                v;
        } else {
            text = v;
        }
        // Pads C, D and L values on the right with blanks, and cuts off anything longer than the
        // field, including a printed number that is too wide.
        text.resize(static_cast<size_t>(f.length), ' ');
        record += text;
    }
    record.append(static_cast<size_t>(extra_), ' ');
    records_.push_back(record);
    return *this;
}

TableBuilder& TableBuilder::Deleted() {
    if (records_.empty()) throw std::logic_error("Deleted() before any Row()");
    records_.back()[0] = '*';
    return *this;
}

TableBuilder& TableBuilder::HeaderCount(uint32_t count) {
    header_count_ = count;
    return *this;
}

TableBuilder& TableBuilder::ExtraRecordBytes(int bytes) {
    // Records already built would lack the padding and disagree with the record length in the
    // header.
    if (!records_.empty()) throw std::logic_error("ExtraRecordBytes() after Row()");
    extra_ = bytes;
    return *this;
}

TableBuilder& TableBuilder::Terminator(const std::string& bytes) {
    terminator_ = bytes;
    return *this;
}

TableBuilder& TableBuilder::EndMark(bool present) {
    end_mark_ = present;
    return *this;
}

TableBuilder& TableBuilder::Date(int year, int month, int day) {
    year_ = year;
    month_ = month;
    day_ = day;
    return *this;
}

TableBuilder& TableBuilder::CodePage(uint8_t mark) {
    code_page_ = mark;
    return *this;
}

TableBuilder& TableBuilder::Version(uint8_t version) {
    version_ = version;
    return *this;
}

int TableBuilder::HeaderLength() const {
    // Two fields with the default two-byte terminator give 32 + 64 + 2 = 98.
    return 32 + 32 * static_cast<int>(fields_.size()) + static_cast<int>(terminator_.size());
}

int TableBuilder::RecordLength() const {
    // The 1 is the deletion flag byte.
    int length = 1 + extra_;
    for (const Field& f : fields_) length += f.length;
    return length;
}

std::string TableBuilder::Bytes() const {
    std::string b(32, '\0');
    b[0] = static_cast<char>(version_);
    // The year is stored as an offset from 1900, so 2024 is written as 124.
    b[1] = static_cast<char>(year_ - 1900);
    b[2] = static_cast<char>(month_);
    b[3] = static_cast<char>(day_);
    b[29] = static_cast<char>(code_page_);
    // Without a HeaderCount quirk, the header gives the real number of rows.
    uint32_t count = header_count_.value_or(static_cast<uint32_t>(records_.size()));
    store::Store32(&b[4], count);
    store::Store16(&b[8], static_cast<uint16_t>(HeaderLength()));
    store::Store16(&b[10], static_cast<uint16_t>(RecordLength()));
    for (const Field& f : fields_) {
        std::string d(32, '\0');
        // Names are cut to 10 bytes; the rest of the 32-byte descriptor stays zero.
        d.replace(0, std::min<size_t>(f.name.size(), 10), f.name.substr(0, 10));
        d[11] = f.type;
        // A C length is stored as 16 bits over bytes 16 and 17, so it can exceed 255; other types
        // keep the length and decimals in separate bytes.
        if (f.type == 'C') {
            store::Store16(&d[16], static_cast<uint16_t>(f.length));
        } else {
            d[16] = static_cast<char>(f.length);
            d[17] = static_cast<char>(f.decimals);
        }
        b += d;
    }
    b += terminator_;
    for (const std::string& r : records_) b += r;
    if (end_mark_) b += '\x1A';
    return b;
}

void TableBuilder::Write(const std::string& host_path) const {
    std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
    std::string bytes = Bytes();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a file that could not be opened and a write that failed both
    // throw.
    if (!out) throw std::runtime_error("cannot write " + host_path);
}

}  // namespace testing_support
