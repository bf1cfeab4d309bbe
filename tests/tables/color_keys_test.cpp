#include <gtest/gtest.h>

#include "store/bulk_mode.h"
#include "tables/table_set.h"
#include "tables_fixture.h"

namespace tables_test {
namespace {

class ColorKeyTest : public TablesTest {
  protected:
    void SetUp() override {
        data_.Table(Y_PRODUCTS).Row({{"ID", 1}, {"PATH", "P1"}});
        data_.ProductTable(Y_SUBPRODS, "P1")
            .Row({{"ID", 1}, {"PATH", "S1"}})
            .Row({{"ID", 2}, {"PATH", "S2"}});
        data_.Table(Y_FRM)
            .Row({{"ID", 1}, {"KEY1", "RED"}, {"BASE_ID", 1}})
            .Row({{"ID", 2}, {"KEY1", "BLUE"}, {"KEY3", "X"}, {"BASE_ID", 2}})
            .Row({{"ID", 3}, {"KEY1", "RED"}, {"BASE_ID", 1}});
        data_.SubProductTable(Y_FRM, "P1", "S1")
            .Row({{"ID", 1}, {"KEY1", "GREEN"}, {"BASE_ID", 1}})
            .Row({{"ID", 2}, {"KEY1", "RED"}, {"BASE_ID", 2}});
        data_.SubProductTable(Y_MASK, "P1", "S1").Row({{"TYPE", "BA"}, {"PNT_ID", 1}});
        Build();
    }

    // The records of a colour-key table of the data set, field by field, blanks trimmed.
    std::vector<std::vector<std::string>> Rows(ZOSPEC spec, std::vector<const char*> fields) {
        Wdbase db;
        EXPECT_TRUE(db.SetFiles(ZoGetFileInfo(spec)));
        db.SetPath(kDataDir);
        std::vector<std::vector<std::string>> rows;
        if (!db.Open()) return rows;
        for (db.Top(); !db.Eof(); db.Next()) {
            std::vector<std::string> row;
            for (const char* field : fields) {
                const std::string text = db.Read(field, 1, 1);
                row.push_back(text.substr(std::min(text.size(), text.find_first_not_of(' '))));
            }
            rows.push_back(row);
        }
        db.Close();
        return rows;
    }
};

TEST_F(ColorKeyTest, BuildsTheKeyCatalogueAndItsProducts) {
    for (int run = 0; run < 2; ++run) {  // a second build starts afresh
        ASSERT_EQ(tables_.CreateColorKeyDb(), 1);
        const std::vector<std::vector<std::string>> keys = {
            {"1", "RED", "", ""}, {"2", "BLUE", "", "X"}, {"3", "GREEN", "", ""}};
        EXPECT_EQ(Rows(Y_COLORKEY, {"ID", "KEY1", "KEY2", "KEY3"}), keys);
        // Sub-product 1 allows base 1 only; sub-product 2 has no mask and uses the data formulas.
        const std::vector<std::vector<std::string>> links = {
            {"3", "1", "1"}, {"1", "1", "2"}, {"2", "1", "2"}, {"1", "1", "2"}};
        EXPECT_EQ(Rows(Y_CLRPRDS, {"CLR_ID", "PRD_ID", "SPD_ID"}), links);
        for (int spec = 0; spec < Y_N_MAX; ++spec) EXPECT_FALSE(tables_.Handle(spec)->IsOpen()) << spec;
    }
}

TEST_F(ColorKeyTest, NeedsADataDirectory) {
    tables_.SetDataId(42);  // unknown: no directory
    EXPECT_EQ(tables_.CreateColorKeyDb(), 0);
}

TEST_F(ColorKeyTest, ACallersBulkModeOutlastsTheBuild) {
    Wdbase writer;
    ASSERT_TRUE(writer.SetFiles(ZoGetFileInfo(Y_FRM)));
    writer.SetPath(kDataDir);
    ASSERT_TRUE(writer.Open());
    store::BulkMode bulk;
    ASSERT_EQ(tables_.CreateColorKeyDb(), 1);
    // Still bulk work: appended records wait in their handle, unseen by others. With normal
    // writes the second append would have written the first into the table.
    for (const char* key : {"LATE", "LATER"}) {
        ASSERT_TRUE(writer.AppendBlank());
        writer.WriteString("KEY1", key);
    }
    EXPECT_EQ(Rows(Y_FRM, {"KEY1"}).size(), 3u);
    writer.Close();
    EXPECT_EQ(Rows(Y_FRM, {"KEY1"}).size(), 5u);
}

}  // namespace
}  // namespace tables_test
