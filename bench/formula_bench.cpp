// Formula texts are parsed and rewritten on every tinting job: a 20-colorant formula is read,
// rescaled to another can and printed again.
#include <benchmark/benchmark.h>

#include <string>

#include "formula/quantity_text.h"
#include "formula/yformula.h"

namespace {

// Fixes how many id and quantity pairs the text holds, and is the item count each benchmark
// reports per iteration.
constexpr int kColorants = 20;

// Builds pairs joined by commas with no trailing comma; std::to_string prints six decimals, so i =
// 1 gives "7,0.162100" (0.125 + 0.0371).
std::string TwentyColorantFormula() {
    std::string text;
    for (int i = 1; i <= kColorants; ++i) {
        text +=
            std::to_string(i * 7) + "," + std::to_string(0.125 * i + 0.0371) + (i < kColorants ? "," : "");
    }
    return text;
}

void BM_CountFormula(benchmark::State& state) {
    yformula f;
    f.set(TwentyColorantFormula());
    for (auto _ : state) benchmark::DoNotOptimize(f.count());
    state.SetItemsProcessed(state.iterations() * kColorants);
}
BENCHMARK(BM_CountFormula);

void BM_ParseFormula(benchmark::State& state) {
    yformula f;
    f.set(TwentyColorantFormula());
    // These arrays are sized for exactly the twenty pairs the text holds.
    int32_t ids[kColorants];
    double quantities[kColorants];
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.parse(ids, quantities));
        // Makes the writes into ids and quantities count as observed, so the parse is not dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kColorants);
}
BENCHMARK(BM_ParseFormula);

// Parse, rescale and print: what resizing a formula to a can costs.
void BM_ResizeFormula(benchmark::State& state) {
    const std::string text = TwentyColorantFormula();
    yformula f;
    for (auto _ : state) {
        // Restores the original text each iteration, so every resize works on the same twenty
        // pairs and not on the previous iteration's output.
        f.set(text);
        benchmark::DoNotOptimize(f.resize(1000.0, 2500.0, 7, false));
    }
    state.SetItemsProcessed(state.iterations() * kColorants);
}
BENCHMARK(BM_ResizeFormula);

void BM_BuildFormula(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh formula each iteration, so the twenty adds always start from empty.
        yformula f;
        for (int i = 1; i <= kColorants; ++i) f.add(i * 7, 0.125 * i + 0.0371, 4, false);
        benchmark::DoNotOptimize(f.get());
    }
    state.SetItemsProcessed(state.iterations() * kColorants);
}
BENCHMARK(BM_BuildFormula);

void BM_QuantityText(benchmark::State& state) {
    std::string text;
    // One third has no finite decimal form, so all seven requested decimals are filled.
    double value = 1.0 / 3.0;
    for (auto _ : state) {
        QuantityText(value, 7, false, &text);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_QuantityText);

}  // namespace

BENCHMARK_MAIN();
