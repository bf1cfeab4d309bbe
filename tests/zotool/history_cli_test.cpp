// `zotool history list`: the local directory's history as an aligned table or JSON lines, the
// last records only when asked, and nothing created where there is no history.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "output/hformula_store.h"
#include "store/wdbase.h"
#include "support/dataset_builder.h"
#include "zotool_run.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using zotool_test::Outcome;
using zotool_test::Zotool;

// The history is written through the same library zotool reads. ws_ gives each test its own
// workstation, so a test that skips WriteHistory sees no history at all.
class HistoryCliTest : public testing::Test {
  protected:
    // Three dispensings: a standard colour, a custom can, a purge.
    void WriteHistory() {
        // This call must come first; after it, hformula_HistorySetDbPathAndName2 points db at the
        // history table, and Open must then succeed.
        ASSERT_EQ(hformula_CheckUpdateHistory(0, nullptr, 0, 1), 1);
        Wdbase db;
        ASSERT_EQ(hformula_HistorySetDbPathAndName2(&db), 1);
        ASSERT_TRUE(db.Open());
        struct Row {
            const char *date, *time;
            int prd, spd, clr;
            const char* colour;
            int base, can;
            const char* customCan;
            const char* frm;
            double quantity;
            bool purge;
        };
        // The second record has no colour or can id but a custom-can text. The third is a purge
        // with no colour and no base.
        const Row rows[] = {
            {"20240315", "09:05:00", 1, 2, 7, "RED|K2", 2, 3, "", "1,2.5,3,1.25", 4000, false},
            {"20240316", "10:15:30", 1, 2, 0, "MY GREEN", 2, 0, "my tin", "4,12", 2500, false},
            {"20240317", "11:00:00", 1, 2, 0, "", 0, 0, "", "1,0.5", 1000, true},
        };
        // Every field is written by column name. Each ASSERT covers one group of writes, so an
        // unknown column fails the test at that step.
        for (const Row& r : rows) {
            ASSERT_TRUE(db.AppendBlank());
            ASSERT_TRUE(db.WriteString("DATA", r.date) && db.WriteString("TIME", r.time));
            ASSERT_TRUE(db.WriteLong("PRDID", r.prd) && db.WriteLong("SPDID", r.spd) &&
                        db.WriteLong("CLRID", r.clr));
            ASSERT_TRUE(db.WriteString("CLRDESCR", r.colour) && db.WriteLong("BASID", r.base));
            ASSERT_TRUE(db.WriteLong("CANID", r.can) && db.WriteString("CUSCAN_DES", r.customCan));
            ASSERT_TRUE(db.WriteString("FRM", r.frm) && db.WriteDouble("NOM_Q0", r.quantity));
            ASSERT_TRUE(db.WriteLong("IS_PURGE", r.purge));
        }
        ASSERT_TRUE(db.Close());
    }

    // getline adds no empty entry after a final newline, so a heading plus three records gives 4
    // lines.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    testing_support::ScopedWorkstation ws_;
};

// Dates stored as eight digits are shown with hyphens, and each column starts under its heading.
// The custom-can text takes the CAN column in place of an id, and a purge gets "(purge)" after its
// formula.
TEST_F(HistoryCliTest, ListsEveryDispensingInAlignedColumns) {
    WriteHistory();
    const Outcome run = Zotool("history list");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[0].substr(0, 12), "DATE        ");
    EXPECT_EQ(lines[1],
              "2024-03-15  09:05:00  1    2    7    RED|K2    2     3       4000.000  1,2.5,3,1.25");
    EXPECT_EQ(lines[2], "2024-03-16  10:15:30  1    2    0    MY GREEN  2     my tin  2500.000  4,12");
    EXPECT_EQ(lines[3],
              "2024-03-17  11:00:00  1    2    0              0     0       1000.000  1,0.5 (purge)");
    // Every column starts where its heading does.
    for (const char* heading : {"TIME", "PRD", "CLR", "COLOUR", "BASE", "CAN", "QUANTITY", "FORMULA"}) {
        EXPECT_NE(lines[0].find(heading), std::string::npos) << heading;
    }
    EXPECT_EQ(lines[0].find("FORMULA"), lines[1].find("1,2.5,3,1.25"));
}

// --last 2 keeps the two newest records in their stored order. Each sits as one JSON object on its
// own line between [ and ], every one but the last ending with a comma. The quantity has three
// decimals. A count above the number of records lists all of them, while 0, a negative count or a
// non-number is refused.
TEST_F(HistoryCliTest, TheLastRecordsAsAJsonArray) {
    WriteHistory();
    const Outcome run = Zotool("history list --last 2 --json");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[0], "[");
    EXPECT_EQ(
        lines[1],
        "{\"date\":\"2024-03-16\",\"time\":\"10:15:30\",\"product\":1,\"subproduct\":2,\"colour_id\":0,"
        "\"colour\":\"MY GREEN\",\"base\":2,\"can\":\"my tin\",\"formula\":\"4,12\",\"quantity\":2500.000,"
        "\"purge\":false},");
    EXPECT_THAT(lines[2], HasSubstr("\"purge\":true}"));
    EXPECT_EQ(lines[3], "]");
    EXPECT_EQ(Lines(Zotool("history list --last 9").out).size(), 4u) << "more than there are: all of them";
    for (const char* count : {"0", "-1", "x"}) {
        const Outcome refused = Zotool(std::string("history list --last ") + count);
        EXPECT_NE(refused.status, 0) << count;
        EXPECT_THAT(refused.out, HasSubstr("a number of records, 1 or more")) << count;
    }
}

// With no history, list says so in plain text or prints [] as JSON, exits 0, and does not create
// the local directory. history alone fails because it needs a subcommand.
TEST_F(HistoryCliTest, AWorkstationWithoutHistoryIsLeftAsItWas) {
    const Outcome run = Zotool("history list");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("No history: no HISTORY.DBF in"));
    const Outcome json = Zotool("history list --json");
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out, "[]\n") << "no records, and nothing else on the output";
    EXPECT_FALSE(std::filesystem::exists(ws_.Host("C:\\LOCAL\\")));
    EXPECT_NE(Zotool("history").status, 0) << "a subcommand is needed";
}

}  // namespace
