// Whole-tree walks: Scan's four phases, the sub-product navigation and the index rebuild.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tables/table_set.h"
#include "tables_fixture.h"

namespace tables_test {
namespace {

namespace fs = std::filesystem;

// One callback call of Scan; the defaulted == lets whole visit lists be compared with EXPECT_EQ.
struct Visit {
    int phase;
    int spec;
    int32_t product;
    int32_t subproduct;
    bool operator==(const Visit&) const = default;
};

// Lets gtest print visits when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Visit& v) {
    return out << "{" << v.phase << "," << v.spec << "," << v.product << "," << v.subproduct << "}";
}

struct Recorder {
    std::vector<Visit> visits;
    // Phases run from 1 to 4, so the default 0 never stops a scan.
    int stop_at_phase = 0;
};

int Record(Wdbase* db, void* user, int phase, ZOSPEC spec, int32_t product, int32_t subproduct) {
    Recorder* recorder = static_cast<Recorder*>(user);
    EXPECT_TRUE(db->IsOpen());
    recorder->visits.push_back({phase, spec, product, subproduct});
    // Returning 0 in the chosen phase asks Scan to stop.
    return phase != recorder->stop_at_phase;
}

class ScanTest : public TablesTest {
  protected:
    // The layout has every table exactly once, 11 in all: P3 has no CNT_BLND, and the local
    // directory holds CUS and DISPS.
    void SetUp() override {
        // Product 2 names product 1's directory in other case; so does sub-product 2.
        data_.Table(Y_PRODUCTS)
            .Row({{"ID", 1}, {"PATH", "P1"}})
            .Row({{"ID", 2}, {"PATH", "p1"}})
            .Row({{"ID", 3}, {"PATH", "P3"}});
        data_.ProductTable(Y_SUBPRODS, "P1")
            .Row({{"ID", 1}, {"PATH", "S1"}})
            .Row({{"ID", 2}, {"PATH", "s1"}});
        data_.ProductTable(Y_SUBPRODS, "P3").Row({{"ID", 1}, {"PATH", "S1"}});
        data_.Table(Y_CNTS).Row({{"ID", 1}});
        data_.Table(Y_FRM).Row({{"ID", 1}});
        data_.ProductTable(Y_CNT_BLND, "P1");
        data_.SubProductTable(Y_FRM, "P1", "S1").Row({{"ID", 1}});
        data_.SubProductTable(Y_MASK, "P1", "S1");
        data_.SubProductTable(Y_MASK, "P3", "S1");
        data_.LocalTable(Y_CUS);
        data_.LocalTable(Y_DISPS);
        Build();
    }

    void ExpectAllClosed() {
        for (int spec = 0; spec < Y_N_MAX; ++spec) EXPECT_FALSE(tables_.Handle(spec)->IsOpen()) << spec;
    }
};

TEST_F(ScanTest, VisitsEachDirectoryOnce) {
    Recorder recorder;
    tables_.Scan(Record, &recorder, false);
    // Phase 1 is the data directory, phase 2 the product directories, phase 3 the sub-product
    // directories and phase 4 the local one. Product 2 and sub-product 2 are left out because "p1"
    // and "s1" name directories already visited.
    const std::vector<Visit> expected = {
        {1, Y_PRODUCTS, 0, 0}, {1, Y_CNTS, 0, 0},     {1, Y_FRM, 0, 0},   {2, Y_SUBPRODS, 1, 0},
        {2, Y_CNT_BLND, 1, 0}, {2, Y_SUBPRODS, 3, 0}, {3, Y_FRM, 1, 1},   {3, Y_MASK, 1, 1},
        {3, Y_MASK, 3, 1},     {4, Y_CUS, 0, 0},      {4, Y_DISPS, 0, 0},
    };
    EXPECT_EQ(recorder.visits, expected);
    ExpectAllClosed();
}

TEST_F(ScanTest, EveryRecordVisitsSharedDirectoriesAgain) {
    Recorder recorder;
    tables_.Scan(Record, &recorder, true);
    auto count = [&recorder](Visit v) {
        return std::count(recorder.visits.begin(), recorder.visits.end(), v);
    };
    EXPECT_EQ(count({2, Y_CNT_BLND, 2, 0}), 1);
    EXPECT_EQ(count({3, Y_FRM, 1, 2}), 1);
    EXPECT_EQ(count({3, Y_FRM, 2, 2}), 1);
    // With true, the shared directories come again: 2 more phase-2 visits for product 2, 2 for
    // sub-product 2 of product 1, and 4 for product 2's two sub-products, giving 19.
    EXPECT_EQ(recorder.visits.size(), 11u + 2 + 2 + 4);
}

TEST_F(ScanTest, ACallbackStopsTheScan) {
    Recorder recorder;
    recorder.stop_at_phase = 2;
    tables_.Scan(Record, &recorder, false);
    // The 3 phase-1 visits plus the first phase-2 visit, whose callback returned 0; all handles
    // are closed even after the early stop.
    ASSERT_EQ(recorder.visits.size(), 4u);
    EXPECT_EQ(recorder.visits.back(), (Visit{2, Y_SUBPRODS, 1, 0}));
    ExpectAllClosed();
}

struct Navigation {
    std::vector<std::vector<int32_t>> calls;  // level, product, sub-product
    size_t stop_after = 0;
};

int Navigate(Wdbase* formulas, void* user, int level, int32_t product, int32_t subproduct) {
    Navigation* navigation = static_cast<Navigation*>(user);
    EXPECT_TRUE(formulas->IsOpen());
    navigation->calls.push_back({level, product, subproduct});
    // Stops once the number of calls reaches stop_after; 0 never matches, because at least one
    // call has been recorded by then.
    return navigation->calls.size() != navigation->stop_after;
}

TEST_F(ScanTest, NavigationOpensTheFormulasOfEverySubProduct) {
    Navigation navigation;
    tables_.NavigateSubPrds(Navigate, &navigation);
    // Every product and sub-product pair is visited, including those sharing P1 and its S1 through
    // differently cased paths.
    const std::vector<std::vector<int32_t>> expected = {
        {8, 1, 1}, {8, 1, 2}, {8, 2, 1}, {8, 2, 2}, {2, 3, 1}};
    EXPECT_EQ(navigation.calls, expected);
    ExpectAllClosed();

    Navigation stopped;
    stopped.stop_after = 2;
    tables_.NavigateSubPrds(Navigate, &stopped);
    EXPECT_EQ(stopped.calls.size(), 2u);
    ExpectAllClosed();
}

struct Rebuild {
    CZotable* tables;
    int calls = 0;
    int nested_result = -1;
};

int CountRebuild(Wdbase* db, void* user) {
    Rebuild* rebuild = static_cast<Rebuild*>(user);
    EXPECT_TRUE(db->IsOpen());
    // The first call tries a nested rebuild while one is running; the test expects 0 from it.
    if (rebuild->calls++ == 0) rebuild->nested_result = rebuild->tables->RebuildIdx(CountRebuild, user);
    return 1;
}

TEST_F(ScanTest, RebuildVisitsEveryTableOnceAtATime) {
    const std::string data_host = ws_.Host(kDataDir);
    const std::string subp_host = ws_.Host("C:\\GDATA\\01\\P1\\S1\\");
    // Stale SPF files with five digits are expected to be removed whatever their case; the
    // six-digit SPF123456.NTX is expected to stay.
    std::ofstream(data_host + "SPF00001.NTX") << "stale";
    std::ofstream(subp_host + "spf12345.ntx") << "stale";
    std::ofstream(data_host + "SPF123456.NTX") << "other";
    // The missing CNTS index is expected to be written again.
    fs::remove(data_host + "CNTS.NTX");

    Rebuild rebuild{&tables_};
    EXPECT_EQ(tables_.RebuildIdx(CountRebuild, &rebuild), 1);
    // One call for each of the 11 tables, even though directories are shared.
    EXPECT_EQ(rebuild.calls, 11);
    EXPECT_EQ(rebuild.nested_result, 0);
    EXPECT_FALSE(fs::exists(data_host + "SPF00001.NTX"));
    EXPECT_FALSE(fs::exists(subp_host + "spf12345.ntx"));
    EXPECT_TRUE(fs::exists(data_host + "SPF123456.NTX"));
    EXPECT_TRUE(fs::exists(data_host + "CNTS.NTX"));

    TraceCapture trace;  // without a callback each table is traced
    EXPECT_EQ(tables_.RebuildIdx(nullptr, nullptr), 1);
    EXPECT_TRUE(trace.Contains("RebuildUserUfunc() --> C:\\GDATA\\01\\CNTS.DBF\n"));
    ExpectAllClosed();
}

}  // namespace
}  // namespace tables_test
