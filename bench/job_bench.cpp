// The main job of the library, as a point of sale runs it for one can: a job text read and
// resolved against its data set, its formula resized to its base and can, and its dispenser
// record written. Measured warm on a small sample data set and on one with 100,000 formulas
// per sub-product (the generator's limit is 99,999), to show that a job does not cost more in a
// larger data set; and 100,000 jobs in one process, to show that memory stays flat.
//
// The record goes either into a memory stream (what the job itself costs) or into a growing
// dispenser document on disk, where each record is a locked, synced append.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "output/dispenser_job.h"
#include "sample/sample_data_set.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSmall = 100;
constexpr int kLarge = 99999;

fs::path WorkDirectory() {
    const char* dir = std::getenv("ZO_BENCH_DIR");
    return fs::path(dir != nullptr ? dir : "/tmp/zotable-bench") / "job";
}

sample::SampleSources SourceTreeSamples() {
    sample::SampleSources sources;
    for (const auto& entry : fs::directory_iterator(fs::path(ZO_SOURCE_DIR) / "data" / "sample")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        sources[entry.path().filename().string()] = text.str();
    }
    return sources;
}

// A data set with `formulas` per sub-product and the text of a job on a colour in the middle of
// its first sub-product, into the 10 l can; made once per process, in a workstation of its own.
std::string JobText(int formulas) {
    static std::map<int, std::string> made;
    if (const auto found = made.find(formulas); found != made.end()) return found->second;
    const fs::path dir = WorkDirectory();
    if (made.empty()) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        setenv("ZO_ROOT", (dir / "workstation").c_str(), 1);
        setenv("ZO_APPDIR", (fs::path(ZO_SOURCE_DIR) / "data").c_str(), 1);
    }
    sample::SampleOptions options;
    options.formulas_per_subproduct = formulas;
    options.data_id = 4000 + static_cast<uint32_t>(made.size());
    sample::SampleSummary summary;
    std::string error;
    const std::string data_dir = (dir / ("sample" + std::to_string(formulas))).string() + "/";
    if (!sample::WriteSampleDataSet(data_dir, SourceTreeSamples(), options, nullptr, &summary, &error)) {
        std::fprintf(stderr, "job_bench: %s\n", error.c_str());
        std::exit(1);
    }
    const std::string path = (dir / ("tint" + std::to_string(formulas) + ".job")).string();
    std::ofstream(path) << "\n\n@GDT   #" << summary.data_id << "\n@SRC   0\n@PRD   #1   #1\n@CLR   #"
                        << (formulas + 1) / 2 << "\n@CAN   #5\n@LQT   1\n@END   ";
    return made[formulas] = path;
}

long RssKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

void Load(const std::string& path, Zo_Formula* job, benchmark::State& state) {
    std::string error;
    if (!LoadDispenserJob(path, 0, job, &error)) state.SkipWithError(error.c_str());
}

// Read, resolve, resize, and the element record into a memory stream.
void BM_JobToMemory(benchmark::State& state) {
    const std::string path = JobText(static_cast<int>(state.range(0)));
    char* buffer = nullptr;
    size_t size = 0;
    const long rss_start = RssKilobytes();
    for (auto _ : state) {
        Zo_Formula job;
        Load(path, &job, state);
        std::FILE* stream = open_memstream(&buffer, &size);
        if (!WriteDispenserRecord(&job, stream, true)) state.SkipWithError("no record written");
        std::fclose(stream);
        benchmark::DoNotOptimize(size);
        std::free(buffer);
        buffer = nullptr;
    }
    state.counters["rss_start_kB"] = static_cast<double>(rss_start);
    state.counters["rss_end_kB"] = static_cast<double>(RssKilobytes());
}
BENCHMARK(BM_JobToMemory)
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The same with the record added to a dispenser document on disk that grows by one record a job.
void BM_JobToDocument(benchmark::State& state) {
    const std::string path = JobText(static_cast<int>(state.range(0)));
    std::string name = (WorkDirectory() / ("FRM_TO_DISP" + std::to_string(state.range(0)) + ".XML")).string();
    Zo_XmlFile document(ZO_XML_FRM_TO_DISP, nullptr);
    document.SetFileName(name, false);
    for (auto _ : state) {
        Zo_Formula job;
        Load(path, &job, state);
        std::string error;
        if (!AppendDispenserRecord(&job, &document, true, &error)) state.SkipWithError(error.c_str());
    }
    state.counters["document_kB"] = static_cast<double>(fs::file_size(name)) / 1024;
}
BENCHMARK(BM_JobToDocument)
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// 100,000 jobs in one process on the large data set: memory at the start and at the end.
BENCHMARK(BM_JobToMemory)
    ->Name("BM_JobToMemory_100000_jobs")
    ->Arg(kLarge)
    ->Iterations(100000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
