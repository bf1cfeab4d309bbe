// Indexes with a FOR condition, as other engines write them: only the records for which the
// condition is true have an entry. The check against the table, the handle's upkeep, rebuilds
// and the rebuild after a killed writer all keep to the condition.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "platform/trace.h"
#include "store/ntx/ntx_builder.h"
#include "store/ntx/ntx_format.h"
#include "store/wdbase.h"
#include "store/wdbase_verify.h"
#include "support/file_bytes.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace {

using testing::HasSubstr;
using testing_support::TempDir;

constexpr const char* kCondition = "QTY > 0";

struct Item {
    int id;
    const char* qty;
};

// An ID as the store writes a number into a C field: right-aligned.
std::string Id(int id) {
    const std::string digits = std::to_string(id);
    return std::string(5 - digits.size(), ' ') + digits;
}

// Records 1..5 of T.DBF; those with a positive QTY (1, 3, 5) meet the condition.
const Item kItems[] = {{1, "2"}, {2, "0"}, {3, "1.5"}, {4, "-3"}, {5, "7"}};

struct Fixture {
    TempDir dir;
    std::string table = dir.File("T.DBF");
    std::string index = dir.File("T_QTY.NTX");

    Fixture() {
        testing_support::TableBuilder builder("ID C5, QTY N8.2");
        for (const Item& item : kItems) builder.Row({Id(item.id), item.qty});
        builder.Write(table);
    }

    // Writes T_QTY.NTX on "ID" with `condition` in its header and entries for `records`,
    // without the record store.
    void WriteIndex(const std::string& condition, const std::vector<int>& records) const {
        store::NtxKeySpec spec;
        spec.expression = "ID";
        spec.key_size = 5;
        spec.for_expression = condition;
        store::NtxBuilder builder(index, spec);
        for (int r : records) ASSERT_TRUE(builder.Add(Id(r), static_cast<uint32_t>(r)));
        ASSERT_TRUE(builder.Finish()) << builder.Error();
    }

    store::IndexCheck Verify() const { return store::VerifyIndexAgainstTable(table, index); }

    // The FOR condition the index header holds, read straight from its bytes: "" when the
    // signature does not announce one.
    std::string StoredCondition() const {
        const std::string bytes = testing_support::ReadFile(index);
        const uint8_t* page = reinterpret_cast<const uint8_t*>(bytes.data());
        if ((store::Load16(page) & 0x0001) == 0) return "";
        return std::string(bytes.c_str() + 282);
    }

    bool Bind(Wdbase& db) const {
        const char* names[] = {"t_qty"};
        const char* keys[] = {"ID"};
        return db.SetFiles(dir.path().c_str(), "t", 1, names, keys) != 0;
    }
};

// The IDs in index order, walking the open handle along its index.
std::vector<int> WalkIds(Wdbase& db) {
    std::vector<int> ids;
    db.SelectIdx(1);
    for (int on = db.Top(); on; on = db.Next()) ids.push_back(static_cast<int>(db.ReadLong("ID")));
    return ids;
}

TEST(ForCondition, HeaderCarriesTheCondition) {
    Fixture f;
    f.WriteIndex(kCondition, {1, 3, 5});
    const std::string bytes = testing_support::ReadFile(f.index);
    ASSERT_GE(bytes.size(), 1024u);
    EXPECT_EQ(store::Load16(reinterpret_cast<const uint8_t*>(bytes.data())), 0x0007);
    EXPECT_EQ(bytes.substr(282, 8), std::string("QTY > 0\0", 8));
}

struct VerifyCase {
    const char* what;
    std::vector<int> entries;
    const char* problem;  // "" when the index is sound
};

class ForConditionVerify : public testing::TestWithParam<VerifyCase> {};

TEST_P(ForConditionVerify, OnlyRecordsMeetingTheConditionBelong) {
    Fixture f;
    f.WriteIndex(kCondition, GetParam().entries);
    const store::IndexCheck check = f.Verify();
    EXPECT_EQ(check.ok, *GetParam().problem == '\0') << check.problem;
    EXPECT_THAT(check.problem, HasSubstr(GetParam().problem));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForConditionVerify,
    testing::Values(VerifyCase{"exact", {1, 3, 5}, ""},
                    VerifyCase{"record left out by the condition", {1, 2, 3, 5}, "FOR condition leaves"},
                    VerifyCase{"record meeting it missing", {1, 5}, "record 3 is not in the index"}),
    [](const testing::TestParamInfo<VerifyCase>& info) { return std::to_string(info.index); });

class ForConditionUpkeep : public testing::TestWithParam<bool> {};  // flushing off?

// Records moved into and out of the condition, appended on either side of it and re-keyed
// on either side: the index holds exactly the records that meet it after each step.
TEST_P(ForConditionUpkeep, ChangesFollowTheCondition) {
    Fixture f;
    f.WriteIndex(kCondition, {1, 3, 5});
    Wdbase::FlushSet(GetParam() ? 0 : 1);
    Wdbase db;
    ASSERT_TRUE(f.Bind(db));
    ASSERT_TRUE(db.Open());
    struct Step {
        int32_t record;  // 0 appends
        int id;
        const char* qty;
    };
    const Step steps[] = {
        {1, 1, "0"},     // leaves
        {2, 2, "4"},     // enters
        {3, 13, "1.5"},  // moves within
        {4, 14, "-1"},   // changes outside
        {0, 6, "3"},     // appended inside
        {0, 7, "0"},     // appended outside
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(step.record == 0 ? db.AppendBlank() : db.Goto(step.record));
        ASSERT_TRUE(db.WriteLong("ID", step.id));
        ASSERT_TRUE(db.WriteString("QTY", step.qty));
        ASSERT_TRUE(db.Flush());
        const store::IndexCheck check = f.Verify();
        EXPECT_TRUE(check.ok) << "after id " << step.id << ": " << check.problem;
    }
    EXPECT_EQ(WalkIds(db), (std::vector<int>{2, 5, 6, 13}));
    Wdbase::FlushSet(1);
    EXPECT_TRUE(db.Close());
}

INSTANTIATE_TEST_SUITE_P(Modes, ForConditionUpkeep, testing::Bool());

// Every way the store writes the index anew keeps the condition in the header and in the entries.
TEST(ForCondition, RebuildsKeepTheCondition) {
    const std::vector<std::pair<const char*, std::function<bool(Wdbase&)>>> rebuilds = {
        {"reindex", [](Wdbase& db) { return db.RebuildIdx() != 0; }},
        {"pack", [](Wdbase& db) { return db.Goto(1) && db.Delete() && db.Pack() != 0; }},
    };
    for (const auto& [what, rebuild] : rebuilds) {
        Fixture f;
        f.WriteIndex(kCondition, {1, 3, 5});
        Wdbase db;
        ASSERT_TRUE(f.Bind(db));
        ASSERT_TRUE(db.Open());
        ASSERT_TRUE(rebuild(db)) << what;
        EXPECT_EQ(f.StoredCondition(), kCondition) << what;
        const store::IndexCheck check = f.Verify();
        EXPECT_TRUE(check.ok) << what << ": " << check.problem;
        EXPECT_EQ(check.entries, std::string(what) == "pack" ? 2 : 3) << what;
        EXPECT_TRUE(db.Close());
    }
}

// A writer killed after a write leaves its marker: the next open rebuilds the index from the
// table, with the condition, although the index file is damaged by then.
TEST(ForCondition, RebuildAfterAKilledWriterKeepsTheCondition) {
    Fixture f;
    f.WriteIndex(kCondition, {1, 3, 5});
    wdbase_test::ChildProcess child([&](const wdbase_test::Acks&) {
        Wdbase db;
        if (!f.Bind(db) || !db.Open() || !db.Goto(2) || !db.WriteString("QTY", "9") || !db.Flush())
            return false;
        _exit(0);  // no Close: the marker stays
    });
    ASSERT_EQ(child.Wait(), 0);
    testing_support::WriteFile(f.index, std::string(1024, '\0'));  // header gone
    Wdbase db;
    ASSERT_TRUE(f.Bind(db));
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(f.StoredCondition(), kCondition);
    EXPECT_EQ(WalkIds(db), (std::vector<int>{1, 2, 3, 5}));
    EXPECT_TRUE(db.Close());
}

std::string g_trace;
void CollectTrace(const char* text, int, void*) { g_trace += text; }

// A condition that does not compile against the table is never dropped: a writable table
// does not open, a read-only check names it.
TEST(ForCondition, UncompilableConditionIsRefused) {
    Fixture f;
    f.WriteIndex("NOSUCH > 0", {1, 3, 5});
    g_trace.clear();
    platform::SetTraceCallback(&CollectTrace, nullptr);
    Wdbase db;
    ASSERT_TRUE(f.Bind(db));
    EXPECT_FALSE(db.Open());
    platform::SetTraceCallback(nullptr, nullptr);
    EXPECT_THAT(g_trace, HasSubstr("T_QTY.NTX"));
    EXPECT_THAT(g_trace, HasSubstr("NOSUCH > 0"));
    EXPECT_THAT(f.Verify().problem, HasSubstr("FOR condition \"NOSUCH > 0\""));
    EXPECT_EQ(f.StoredCondition(), "NOSUCH > 0");  // the file is left as it was
}

}  // namespace
