/*
 * Checks sample::ParseCsv. The first line names the columns, and each later line becomes a row
 * keyed by them. Quotes, doubled quotes, CRLF and blank lines are handled, and broken text is
 * refused with a message.
 */
#include "sample/sample_csv.h"

#include <gtest/gtest.h>

namespace {

using sample::CsvTable;
using sample::ParseCsv;

TEST(SampleCsv, ReadsQuotedValuesAndLineEnds) {
    CsvTable t;
    std::string error;
    ASSERT_TRUE(ParseCsv("ID,FORMULA,NOTE\r\n1,\"1,12\",\"say \"\"hi\"\"\"\r\n\n2,,\n3\n", &t, &error))
        << error;
    ASSERT_EQ(t.columns, (std::vector<std::string>{"ID", "FORMULA", "NOTE"}));
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[0].at("FORMULA"), "1,12");
    EXPECT_EQ(t.rows[0].at("NOTE"), "say \"hi\"");
    EXPECT_EQ(t.rows[1].at("FORMULA"), "");
    EXPECT_EQ(t.rows[2].at("ID"), "3");
    EXPECT_EQ(t.rows[2].at("NOTE"), "");  // missing trailing values read as empty
}

TEST(SampleCsv, RejectsBrokenText) {
    // Refused: empty text, only blank lines, an unterminated quote, and a row with more values
    // than there are columns.
    const char* cases[] = {"", "\n\n", "A,B\n1,\"open", "A\n1,2\n"};
    for (const char* text : cases) {
        CsvTable t;
        std::string error;
        EXPECT_FALSE(ParseCsv(text, &t, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
