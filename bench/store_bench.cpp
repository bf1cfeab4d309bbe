// The record store on a table of ZO_BENCH_RECORDS records (default 1,000,000) of about 89
// bytes: ID C(7) (a shuffled permutation of 1..N printed "%7d"), NAME C(40), CODE C(10),
// QTY N(10,3), PRICE N(12,2), FLAG L, DATA D, with indexes on ID and on NAME.
//
// The table is written once into ZO_BENCH_DIR (default /tmp/zotable-bench) by the Create
// benchmarks; the others work on it. ZO_BENCH_APPENDS (default 100,000) sets how many records
// the append benchmarks add. bench/run.sh compares the figures with other engines.
//
// Writing benchmarks come in variants named by when the files are brought up to date:
//   bulk          flushing off (FlushSet(0)), then FlushSet(1) and one Flush at the end;
//   each_commit   flushing on (the default): every commit reaches the files, one Flush at the end;
//   flush_every_1000  as each_commit, with a Flush after every 1,000 records as well.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "store/wdbase.h"

namespace {

int32_t FromEnv(const char* name, int32_t fallback) {
    const char* n = std::getenv(name);
    return n != nullptr && std::atoi(n) > 0 ? std::atoi(n) : fallback;
}

int32_t Records() { return FromEnv("ZO_BENCH_RECORDS", 1000000); }
int32_t Appends() { return FromEnv("ZO_BENCH_APPENDS", 100000); }

enum class Durability { kBulk, kEachCommit, kFlushEvery1000 };

// Sets the process-wide flushing mode before a batch of writes.
void BeginWrites(Durability mode) { Wdbase::FlushSet(mode == Durability::kBulk ? 0 : 1); }

// Called after the i-th record (from 1) of a batch.
bool AfterRecord(Wdbase& db, Durability mode, int32_t i) {
    return mode != Durability::kFlushEvery1000 || i % 1000 != 0 || db.Flush();
}

// Ends a batch: flushing back on, then everything brought to the files.
bool EndWrites(Wdbase& db) {
    Wdbase::FlushSet(1);
    return db.Flush() != 0;
}

std::string Dir() {
    const char* d = std::getenv("ZO_BENCH_DIR");
    std::string dir = d != nullptr && *d != '\0' ? d : "/tmp/zotable-bench";
    std::filesystem::create_directories(dir);
    return dir + "/";
}

const WDBASE_FIELD kFields[] = {
    {"ID", 'C', 7, 0, 0},     {"NAME", 'C', 40, 0, 0}, {"CODE", 'C', 10, 0, 0}, {"QTY", 'N', 10, 3, 0},
    {"PRICE", 'N', 12, 2, 0}, {"FLAG", 'L', 1, 0, 0},  {"DATA", 'D', 8, 0, 0},  {}};

void Bind(Wdbase& db, const char* table, bool with_indexes) {
    const char* names[] = {"BENCH_ID", "BENCH_NM"};
    const char* keys[] = {"ID", "NAME"};
    db.SetFiles(Dir().c_str(), table, with_indexes ? 2 : 0, names, keys);
}

std::vector<int32_t> ShuffledIds(int32_t n, unsigned seed) {
    std::vector<int32_t> ids(static_cast<size_t>(n));
    std::iota(ids.begin(), ids.end(), 1);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(seed));
    return ids;
}

// Fills the current record of `db` from record number i with id `id`.
void FillRecord(Wdbase& db, int32_t i, int32_t id) {
    char text[48];
    std::snprintf(text, sizeof text, "%7d", static_cast<int>(id));
    db.WriteString(1, text);
    std::snprintf(text, sizeof text, "CUSTOMER %08d %s", static_cast<int>(id * 7919 % 1000003),
                  i % 3 ? "NORTH" : "SOUTH");
    db.WriteString(2, text);
    std::snprintf(text, sizeof text, "C%06d", static_cast<int>(i % 50000));
    db.WriteString(3, text);
    db.WriteDouble(4, (i % 100000) / 8.0);
    db.WriteDouble(5, (id % 1000000) / 4.0);
    db.WriteChar(6, i % 2 ? 'T' : 'F');
    db.WriteString(7, Wdbase::MakeDate(1990 + i % 30, 1 + i % 12, 1 + i % 28).c_str());
}

// Writes the table (without indexes) through the public interface, as a program would.
void BM_Create(benchmark::State& state, Durability mode) {
    int32_t n = Records();
    std::vector<int32_t> ids = ShuffledIds(n, 42);
    for (auto _ : state) {
        Wdbase db;
        Bind(db, "BENCH", true);
        for (int k = 1; k <= 2; ++k) db.Unlink(k);
        Wdbase plain;
        Bind(plain, "BENCH", false);
        plain.CreateDb(kFields);
        plain.Open();
        BeginWrites(mode);
        for (int32_t i = 0; i < n; ++i) {
            plain.AppendBlank();
            FillRecord(plain, i + 1, ids[static_cast<size_t>(i)]);
        }
        if (!EndWrites(plain)) state.SkipWithError("flush failed");
        plain.Close();
    }
    state.counters["records"] = n;
}
BENCHMARK_CAPTURE(BM_Create, bulk, Durability::kBulk)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Create, each_commit, Durability::kEachCommit)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Builds one index of the table anew (bulk build by sorting): 1 the id, 2 the name.
void BM_CreateIdx(benchmark::State& state) {
    int k = static_cast<int>(state.range(0));
    Wdbase db;
    Bind(db, "BENCH", true);
    if (!db.Open()) state.SkipWithError("no table: run BM_Create first");
    for (auto _ : state) {
        if (!db.CreateIdx(k)) state.SkipWithError("index build failed");
    }
}
BENCHMARK(BM_CreateIdx)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// Record order, three fields read per record.
double ScanReadingThreeFields(Wdbase& db) {
    char id[16], name[48];
    double total = 0;
    for (int on = db.Top(); on; on = db.Next()) {
        db.ReadString(1, id, sizeof id, 0, 0);
        db.ReadString(2, name, sizeof name, 1, 1);
        total += db.ReadDouble(4);
    }
    return total;
}

// Repeated scans with one handle, as a program searching a table again and again.
void BM_Scan(benchmark::State& state) {
    Wdbase db;
    Bind(db, "BENCH", true);
    if (!db.Open()) state.SkipWithError("no table: run BM_Create first");
    int64_t bytes = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScanReadingThreeFields(db));
        bytes += static_cast<int64_t>(db.RecCount()) * 89;
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The first scan of a freshly opened handle (the file in the page cache, nothing mapped yet).
void BM_ScanFreshHandle(benchmark::State& state) {
    int64_t bytes = 0;
    for (auto _ : state) {
        Wdbase db;
        Bind(db, "BENCH", true);
        if (!db.Open()) state.SkipWithError("no table: run BM_Create first");
        benchmark::DoNotOptimize(ScanReadingThreeFields(db));
        bytes += static_cast<int64_t>(db.RecCount()) * 89;
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ScanFreshHandle)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Warm random seeks by id, each followed by a field read.
void BM_Seek(benchmark::State& state) {
    Wdbase db;
    Bind(db, "BENCH", true);
    if (!db.Open()) state.SkipWithError("no table: run BM_Create first");
    db.SelectIdx(1);
    int32_t n = db.RecCount();
    std::mt19937 random(7);
    std::vector<std::string> keys(4096);
    for (std::string& k : keys) {
        char text[16];
        std::snprintf(text, sizeof text, "%7d", static_cast<int>(random() % static_cast<unsigned>(n) + 1));
        k = text;
    }
    size_t i = 0, found = 0;
    char name[48];
    for (auto _ : state) {
        found += db.Seek(keys[i++ & 4095].c_str()) == 1;
        db.ReadString(2, name, sizeof name, 1, 1);
    }
    if (found != i) state.SkipWithError("a seek missed");
    state.SetItemsProcessed(static_cast<int64_t>(i));
}
BENCHMARK(BM_Seek)->MinTime(1.0);

// Appends ZO_BENCH_APPENDS records with both indexes kept, deleted again for the pack
// benchmark to remove.
void BM_AppendTwoIndexes(benchmark::State& state, Durability mode) {
    const int32_t n = Appends();
    for (auto _ : state) {
        Wdbase db;
        Bind(db, "BENCH", true);
        if (!db.Open()) state.SkipWithError("no table: run BM_Create first");
        int32_t base = db.RecCount();
        BeginWrites(mode);
        for (int32_t i = 1; i <= n; ++i) {
            db.AppendBlank();
            FillRecord(db, base + i, base + i);
            db.Delete();
            if (!AfterRecord(db, mode, i)) state.SkipWithError("flush failed");
        }
        if (!EndWrites(db)) state.SkipWithError("flush failed");
    }
    state.counters["records"] = n;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK_CAPTURE(BM_AppendTwoIndexes, each_commit, Durability::kEachCommit)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_AppendTwoIndexes, flush_every_1000, Durability::kFlushEvery1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_AppendTwoIndexes, bulk, Durability::kBulk)->Unit(benchmark::kMillisecond)->Iterations(1);

// Removes the deleted records the append benchmarks left and rebuilds both indexes.
void BM_Pack(benchmark::State& state) {
    for (auto _ : state) {
        Wdbase db;
        Bind(db, "BENCH", true);
        if (!db.Open() || !db.Pack()) state.SkipWithError("pack failed");
    }
}
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
