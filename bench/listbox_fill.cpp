// Fills a list box with 32,767 items of 60 characters, the most it holds,
// and reports the time per append and the heap the filled list holds.
#include <malloc.h>

#include <string>

#include <benchmark/benchmark.h>

#include "pmwin/listbox_model.h"

namespace {

std::size_t heap_in_use() {
    return mallinfo2().uordblks;
}

std::string item_text(int i) {
    std::string s = "  FILE" + std::to_string(i);
    s.resize(60, '.');
    return s;
}

void BM_ListModelFill(benchmark::State& state) {
    const int n = pm::ListModel::kMaxItems;
    std::vector<std::string> texts;
    texts.reserve(n);
    for (int i = 0; i < n; ++i)
        texts.push_back(item_text(i));
    std::size_t held = 0;
    for (auto _ : state) {
        const std::size_t before = heap_in_use();
        {
            pm::ListModel list;
            for (const auto& t : texts)
                benchmark::DoNotOptimize(list.insert(LIT_END, t));
            held = heap_in_use() - before;
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["per_append"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["heap_MB"] = static_cast<double>(held) / (1024.0 * 1024.0);
    state.counters["bytes_per_item"] = static_cast<double>(held) / n;
}
BENCHMARK(BM_ListModelFill)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
