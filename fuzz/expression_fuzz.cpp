// Expression parser and evaluator on arbitrary text and record bytes.
// Input: the expression text, a NUL byte, then the bytes of the current record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/dbf/xbase_number.h"
#include "store/expr/expression.h"
#include "store/expression_test_record.h"
#include "store/key_encoding.h"

namespace {

using testing_support::TestRecord;

// Slices the bytes in field order, each field taking its declared length, and stops when they run
// out; with 12 bytes NAME takes 10 and ID only the last 2. NOTES is never set.
TestRecord MakeRecord(std::string_view bytes) {
    TestRecord record({{"NAME", 'C', 10, 0},
                       {"ID", 'C', 5, 0},
                       {"TANK", 'N', 5, 0},
                       {"PRICE", 'N', 8, 2},
                       {"DATA", 'D', 8, 0},
                       {"FLAG", 'L', 1, 0},
                       {"NOTES", 'M', 10, 0}});
    size_t pos = 0;
    for (const char* field : {"NAME", "ID", "TANK", "PRICE", "DATA", "FLAG"}) {
        const int length = record.FieldLength(record.FieldIndex(field));
        if (pos >= bytes.size()) break;
        record.Set(field, bytes.substr(pos, length));
        pos += length;
    }
    // A leading '*' marks the record deleted.
    record.SetDeleted(!bytes.empty() && bytes[0] == '*');
    return record;
}

// The function-local static registers CX once per process, not once per input.
void RegisterHost() {
    static const bool registered = [] {
        // CX with no arguments gives false, with a number gives three times it with 1 decimal, and
        // otherwise appends "1" to the text.
        store::RegisterHostFunction("CX", [](const std::vector<store::Value>& args) {
            if (args.empty()) return store::Value::Logical(false);
            if (args[0].type == store::ValueType::kNumber) return store::Value::Number(args[0].number * 3, 1);
            return store::Value::Char(args[0].text + "1");
        });
        return true;
    }();
    (void)registered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterHost();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Without a NUL the whole input is the expression and the record bytes are empty.
    const size_t split = input.find('\0');
    const std::string_view text = input.substr(0, split);
    const std::string_view bytes =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    const TestRecord record = MakeRecord(bytes);

    std::string error;
    if (auto expression = store::Expression::Compile(text, record, &error)) {
        const store::Value value = expression->Evaluate(record);
        (void)store::ValueToText(value);
        (void)expression->IsTrue(record);
    }
    if (auto key = store::IndexKey::Compile(text, record, &error)) {
        std::string bytes_of_key;
        key->Make(record, &bytes_of_key);
        // A made key must be exactly as long as the key size the compiled key declares.
        if (static_cast<int>(bytes_of_key.size()) != key->KeySize()) __builtin_trap();
        (void)key->KeyText(bytes_of_key);
        (void)key->SeekKey(bytes);
    }
    int decimals = 0;
    const double number = store::ParseNumber(bytes, &decimals);
    // Width runs from 0 to 39 from the first byte, or 10 when there are no bytes.
    const int width = bytes.empty() ? 10 : static_cast<unsigned char>(bytes[0]) % 40;
    (void)store::FormatNumber(number, width, decimals);
    (void)store::DecodeNumericKey(store::EncodeNumericKey(number, width, decimals % 20));
    return 0;
}
