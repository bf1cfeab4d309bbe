#pragma once
// Writes dBase III tables for tests from a compact declaration, byte by byte and without the
// record store, so that tests of the store read files it did not write itself:
//
//   TableBuilder("ID C5, NAME C20, QTY N10.3, DATA D, FLAG L")
//       .Row({"    1", "ALPHA", "12.5", "20240315", "T"})
//       .Row({"    2", "BETA", "", "", ""}).Deleted()
//       .Write(dir.File("PRODUCTS.DBF"));
//
// Values: C and D as given (blank padded, cut); N printed with the field's decimals,
// right-aligned (a blank value stays blank, a value of exactly the field's length is kept as
// written, so "*****" or "  abc" can be stored); L as given. Quirks of other writers can be
// asked for: a wrong header count, a longer record, another header terminator, no end mark.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class TableBuilder {
  public:
    explicit TableBuilder(const std::string& fields);

    TableBuilder& Row(const std::vector<std::string>& values);
    TableBuilder& Deleted();  // marks the last row deleted

    // Quirks
    TableBuilder& HeaderCount(uint32_t count);           // header says this many records
    TableBuilder& ExtraRecordBytes(int bytes);           // record length larger than the fields need
    TableBuilder& Terminator(const std::string& bytes);  // after the descriptors; default "\x0D\x00"
    TableBuilder& EndMark(bool present);                 // the 0x1A after the records; default on
    TableBuilder& Date(int year, int month, int day);
    TableBuilder& Version(uint8_t version);
    TableBuilder& CodePage(uint8_t mark);  // header byte 29, the language driver

    int HeaderLength() const;
    int RecordLength() const;
    std::string Bytes() const;
    // Writes the file (replacing it); throws std::runtime_error when it cannot.
    void Write(const std::string& host_path) const;

  private:
    struct Field {
        std::string name;
        char type;
        int length;
        int decimals;
    };
    std::vector<Field> fields_;
    std::vector<std::string> records_;
    std::optional<uint32_t> header_count_;
    int extra_ = 0;
    std::string terminator_ = std::string("\x0D\x00", 2);
    bool end_mark_ = true;
    int year_ = 2024, month_ = 3, day_ = 15;
    uint8_t version_ = 0x03;
    uint8_t code_page_ = 0;
};

}  // namespace testing_support
