/*
 * Tests index key building: first the numeric key encoding on its own, then IndexKey compiled from
 * expressions over a sample tanks record. The numeric tests check exact keys, decoding back to the
 * value, byte order matching numeric order, and overflow. The IndexKey tests check each key's
 * type, size, decimals and bytes, and the cutting of long character keys. They also check that the
 * plain-field shortcut agrees with the general evaluator, that seek keys are built correctly from
 * user text, and that keys without a fixed length are refused with an error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "expression_test_record.h"
#include "store/dbf/xbase_number.h"
#include "store/key_encoding.h"

namespace store {
namespace {

using testing_support::TestRecord;

// The value, the key width and decimals, and the exact key expected; decoding the key must give
// the value back exactly.
struct NumericKeyCase {
    double value;
    int size;
    int decimals;
    const char* key;
};

class NumericKeyTest : public ::testing::TestWithParam<NumericKeyCase> {};

TEST_P(NumericKeyTest, EncodesAndDecodes) {
    const NumericKeyCase& c = GetParam();
    EXPECT_EQ(EncodeNumericKey(c.value, c.size, c.decimals), c.key) << c.value;
    EXPECT_DOUBLE_EQ(DecodeNumericKey(c.key), c.value) << c.key;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumericKeyTest,
    ::testing::Values(NumericKeyCase{0, 5, 0, "00000"}, NumericKeyCase{5, 5, 0, "00005"},
                      NumericKeyCase{123, 5, 0, "00123"}, NumericKeyCase{-5, 5, 0, ",,,,'"},
                      NumericKeyCase{-123, 5, 0, ",,+*)"}, NumericKeyCase{-9999, 5, 0, ",####"},
                      NumericKeyCase{12.5, 8, 2, "00012.50"}, NumericKeyCase{0, 8, 2, "00000.00"},
                      NumericKeyCase{-0.5, 8, 2, ",,,,,.',"}, NumericKeyCase{-12.34, 8, 2, ",,,+*.)("},
                      NumericKeyCase{-1.5, 9, 2, ",,,,,+.',"}, NumericKeyCase{123007, 10, 0, "0000123007"}));

// The values are shuffled with a fixed seed, encoded at width 9 with 2 decimals, and sorted as
// strings. The sorted order must then be strictly increasing by value, negatives near and far from
// zero included.
TEST(NumericKeyTest, ByteOrderIsNumericOrder) {
    std::vector<double> values = {-99999, -1234.5, -100, -99.99, -10, -1.01, -1,  -0.99,   -0.01, 0,
                                  0.01,   0.5,     1,    9.99,   10,  99.5,  100, 1234.56, 99999};
    std::mt19937 random(7);
    std::shuffle(values.begin(), values.end(), random);
    std::vector<std::pair<std::string, double>> keys;
    for (double v : values) keys.emplace_back(EncodeNumericKey(v, 9, 2), v);
    std::sort(keys.begin(), keys.end());
    for (size_t i = 1; i < keys.size(); ++i) {
        EXPECT_LT(keys[i - 1].second, keys[i].second) << keys[i - 1].first << " / " << keys[i].first;
    }
}

// A value too wide for its key fills the key with asterisks, which decode to 0. Width 0 gives an
// empty key.
TEST(NumericKeyTest, OverflowIsAsterisksAndDecodesToZero) {
    EXPECT_EQ(EncodeNumericKey(1e10, 10, 0), "**********");
    EXPECT_EQ(DecodeNumericKey("**********"), 0);
    EXPECT_EQ(EncodeNumericKey(1, 0, 0), "");
}

// Each field is given as name, type, length and decimals. LONG is 300 characters so that it
// exceeds the longest key.
TestRecord TanksRecord() {
    return TestRecord({{"DISP_ID", 'C', 4, 0},
                       {"TANK", 'N', 5, 0},
                       {"CNT_ID", 'C', 5, 0},
                       {"CIST_ID", 'C', 5, 0},
                       {"LABEL", 'N', 5, 0},
                       {"TYPE", 'N', 3, 0},
                       {"PRICE", 'N', 8, 2},
                       {"DATE", 'D', 8, 0},
                       {"FLAG", 'L', 1, 0},
                       {"NAME", 'C', 10, 0},
                       {"LONG", 'C', 300, 0}});
}

struct KeyCase {
    const char* expression;
    char type;
    int size;
    int decimals;
    const char* key;  // on the record FilledTanks() gives
};

// CIST_ID keeps its leading blanks and PRICE is negative, so the keys cover both cases.
TestRecord FilledTanks() {
    TestRecord record = TanksRecord();
    record.Set("DISP_ID", "A1").Set("TANK", "7").Set("CNT_ID", "00012").Set("CIST_ID", "   34");
    record.Set("LABEL", "12").Set("TYPE", "3").Set("PRICE", "-1.50").Set("DATE", "20240315").Set("FLAG", "T");
    record.Set("NAME", "Alpha");
    return record;
}

class IndexKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(IndexKeyTest, SizesAndMakesKeys) {
    const KeyCase& c = GetParam();
    const TestRecord record = FilledTanks();
    std::string error;
    auto key = IndexKey::Compile(c.expression, record, &error);
    ASSERT_TRUE(key) << c.expression << ": " << error;
    EXPECT_EQ(static_cast<char>(key->Type()), c.type) << c.expression;
    EXPECT_EQ(key->KeySize(), c.size) << c.expression;
    EXPECT_EQ(key->KeyDecimals(), c.decimals) << c.expression;
    EXPECT_EQ(key->Text(), c.expression);
    // Make is given non-empty text, so the check also shows that it replaces the string rather
    // than appending to it.
    std::string bytes = "stale";
    key->Make(record, &bytes);
    EXPECT_EQ(bytes, c.key) << c.expression;
}

// VAL("A1") is 0, so VAL(DISP_ID)*1000+TANK leaves only 7, while VAL(CNT_ID) gives 12 and the key
// 12007. Computed numbers get width 10, and PRICE*2 and PRICE/2 widen to 13 with 2 decimals. The
// IIF key has width 1, and the NAME result is cut to "A".
INSTANTIATE_TEST_SUITE_P(
    Catalogue, IndexKeyTest,
    ::testing::Values(
        KeyCase{"DISP_ID", 'C', 4, 0, "A1  "}, KeyCase{"VAL(DISP_ID)*1000+TANK", 'N', 10, 0, "0000000007"},
        KeyCase{"VAL(CNT_ID)*1000+TANK", 'N', 10, 0, "0000012007"}, KeyCase{"CIST_ID", 'C', 5, 0, "   34"},
        KeyCase{"DISP_ID+CNT_ID", 'C', 9, 0, "A1  00012"},
        KeyCase{"DISP_ID+STR(TANK,5)", 'C', 9, 0, "A1      7"},
        KeyCase{"DISP_ID+STR(TANK, 5)+CNT_ID", 'C', 14, 0, "A1      700012"},
        KeyCase{"LABEL*1000+TYPE", 'N', 10, 0, "0000012003"},
        KeyCase{"DISP_ID+CNT_ID+CIST_ID", 'C', 14, 0, "A1  00012   34"},
        KeyCase{"DATE", 'D', 8, 0, "20240315"}, KeyCase{"TANK", 'N', 5, 0, "00007"},
        KeyCase{"PRICE", 'N', 8, 2, ",,,,+.',"}, KeyCase{"PRICE*2", 'N', 13, 2, ",,,,,,,,,).,,"},
        KeyCase{"PRICE/2", 'N', 13, 2, ",,,,,,,,,,.%'"},
        KeyCase{"DTOS(DATE)+DISP_ID", 'C', 12, 0, "20240315A1  "}, KeyCase{"FLAG", 'L', 1, 0, "T"},
        KeyCase{"UPPER(NAME)", 'C', 10, 0, "ALPHA     "}, KeyCase{"IIF(FLAG, NAME, \"x\")", 'C', 1, 0, "A"}));

// The 300-character field is cut to ntx::kMaxKeySize, which the byte check shows is 256 here.
TEST(IndexKeyTest, LongCharacterKeysAreCut) {
    TestRecord record = FilledTanks();
    record.Set("LONG", std::string(300, 'z'));
    auto key = IndexKey::Compile("LONG", record, nullptr);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->KeySize(), ntx::kMaxKeySize);
    std::string bytes;
    key->Make(record, &bytes);
    EXPECT_EQ(bytes, std::string(256, 'z'));
}

// Keys of plain fields take a shortcut; it must give the evaluator's bytes on any record.
TEST(IndexKeyTest, FieldShortcutMatchesTheEvaluator) {
    TestRecord record = FilledTanks();
    const char* kExpressions[] = {"DISP_ID+CNT_ID", "DATE", "TANK", "PRICE", "NAME+DISP_ID"};
    const char* kDates[] = {"20240315", "        ", "00000000", "20240230", "abc"};
    const char* kNumbers[] = {"7", "-12", "*****", "", "+5", "007"};
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        record.Set("DISP_ID", std::string(1, static_cast<char>('A' + random() % 26)));
        record.Set("CNT_ID", std::to_string(random() % 100000));
        record.Set("DATE", kDates[random() % std::size(kDates)]);
        record.Set("TANK", kNumbers[random() % std::size(kNumbers)]);
        // PRICE ranges from -1000.00 to 999.99 in steps of one cent.
        record.Set("PRICE", FormatNumber(static_cast<double>(random() % 200000) / 100 - 1000, 8, 2));
        for (const char* text : kExpressions) {
            auto key = IndexKey::Compile(text, record, nullptr);
            auto expression = Expression::Compile(text, record, nullptr);
            ASSERT_TRUE(key && expression) << text;
            std::string bytes;
            key->Make(record, &bytes);
            const Value value = expression->Evaluate(record);
            const std::string expected =
                value.type == ValueType::kNumber
                    ? EncodeNumericKey(value.number, key->KeySize(), key->KeyDecimals())
                    : value.text;
            EXPECT_EQ(bytes, expected) << text;
        }
    }
}

// SeekKey keeps a shorter character prefix unchanged but cuts a longer one to the key size.
// Numeric text is parsed and encoded, and the computed key with 0 decimals rounds 2004.5 up to
// 2005. KeyText turns a stored numeric key back into the field's display form.
TEST(IndexKeyTest, SeekKeys) {
    const TestRecord record = FilledTanks();
    auto character = IndexKey::Compile("DISP_ID+CNT_ID", record, nullptr);
    auto numeric = IndexKey::Compile("PRICE", record, nullptr);
    auto computed = IndexKey::Compile("LABEL*1000+TYPE", record, nullptr);
    auto date = IndexKey::Compile("DATE", record, nullptr);
    ASSERT_TRUE(character && numeric && computed && date);
    EXPECT_EQ(character->SeekKey("A1"), "A1");                   // leading part
    EXPECT_EQ(character->SeekKey("A1  00012xyz"), "A1  00012");  // cut to the key
    EXPECT_EQ(numeric->SeekKey("12"), "00012.00");
    EXPECT_EQ(numeric->SeekKey("-0.5"), ",,,,,.',");
    EXPECT_EQ(computed->SeekKey("  2004.5"), "0000002005");
    EXPECT_EQ(date->SeekKey("20240315"), "20240315");
    EXPECT_EQ(numeric->KeyText(",,,,+.',"), "   -1.50");
    EXPECT_EQ(character->KeyText("A1  00012"), "A1  00012");
}

// TRIM, ALLTRIM and SUBSTR without a length make the key's length depend on the record, so they
// are refused like unknown names, broken syntax and empty text, each with an error.
TEST(IndexKeyTest, RefusesKeysWithoutFixedLength) {
    const TestRecord record = FilledTanks();
    for (const char* text : {"TRIM(NAME)", "ALLTRIM(DISP_ID)", "SUBSTR(NAME,20)", "NOSUCH", "NAME +", ""}) {
        std::string error;
        EXPECT_EQ(IndexKey::Compile(text, record, &error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string error;
    IndexKey::Compile("TRIM(NAME)", record, &error);
    EXPECT_EQ(error, "the key has no length on a blank record");
}

}  // namespace
}  // namespace store
