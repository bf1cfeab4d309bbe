/*
 * Tests PurgeRecords on a four-record hue table whose third record is already deleted. A judge
 * callback returns a verdict for each record, and the table is packed afterwards. The fixture
 * keeps the table open in db_, and each test closes it before reading the ids back through Values.
 */
#include "datasets/record_purge.h"

#include <gtest/gtest.h>

#include "maintenance_fixture.h"

namespace {

using dataset_test::Values;
using Strings = std::vector<std::string>;

constexpr const char* kDir = "C:\\PURGE\\";

class RecordPurgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::DatasetBuilder data(kDir);
        // The table has PROD_KEY but no SUBP_KEY, which the second purge asks for.
        data.Table(Y_BAS_HUE)
            .Fields({{"ID", 'C', 5, 0}, {"PROD_KEY", 'C', 5, 0}})
            .Row({{"ID", 1}})
            .Row({{"ID", 2}})
            .DeletedRow({{"ID", 3}})
            .Row({{"ID", 4}});
        ASSERT_TRUE(data.Write());
        db_.SetFiles(ZoGetFileInfo(Y_BAS_HUE));
        db_.SetPath(kDir);
        ASSERT_TRUE(db_.Open());
    }

    testing_support::ScopedWorkstation ws_;
    Wdbase db_;
};

TEST_F(RecordPurgeTest, DeletesWhatIsJudgedSoAndPacks) {
    Strings judged;
    EXPECT_TRUE(PurgeRecords(db_, 1, {"ID"}, [&](Wdbase& db) {
        judged.push_back(db.Read("ID", 1, 1));
        return db.ReadLong("ID") == 2 ? RecordVerdict::kDelete : RecordVerdict::kKeep;
    }));
    // Ids are read right-aligned, five wide.
    EXPECT_EQ(judged, (Strings{"    1", "    2", "    4"}));  // a deleted record is not judged
    db_.Close();
    EXPECT_EQ(Values(kDir, Y_BAS_HUE, "ID"), (Strings{"1", "4"}));
}

TEST_F(RecordPurgeTest, NothingChangesWhenARecordCannotBeJudged) {
    // A single kUnknown verdict, on record 4, cancels the kDelete verdicts on records 1 and 2 too.
    EXPECT_FALSE(PurgeRecords(db_, 0, {"ID"}, [](Wdbase& db) {
        return db.ReadLong("ID") == 4 ? RecordVerdict::kUnknown : RecordVerdict::kDelete;
    }));
    // Nor when the table lacks a field the judge reads: it would read as 0 everywhere.
    EXPECT_FALSE(PurgeRecords(db_, 0, {"ID", "SUBP_KEY"}, [](Wdbase&) { return RecordVerdict::kDelete; }));
    db_.Close();
    // Record 3 still present as deleted shows that no pack ran either.
    EXPECT_EQ(Values(kDir, Y_BAS_HUE, "ID"), (Strings{"1", "2", "deleted", "4"}));
}

}  // namespace
