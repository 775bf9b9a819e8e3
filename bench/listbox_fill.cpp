// Fills a list box with 32,767 items of 60 characters, the most it holds,
// and reports the time per append and the heap the filled list holds: once
// for the item store alone and once through LM_INSERTITEM to a list box
// window on the headless screen (paced refreshes included).
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <os2.h>

#include "core/platform.h"
#include "pmwin/controls/listbox_model.h"
#include "screen/headless_display.h"
#include "screen/screen.h"

namespace {

constexpr int kItems = pm::ListModel::kMaxItems;

// Bytes in allocated blocks as glibc counts them for the whole process, so only the difference
// between two calls means something.
std::size_t heap_in_use() {
    return mallinfo2().uordblks;
}

// Made on the first call and kept. Both benchmarks ask for the texts before their loops, so
// neither the times nor the heap differences include making them. Item 0 is "  FILE0", 7
// characters, padded with dots to 60.
const std::vector<std::string>& item_texts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> v;
        v.reserve(kItems);
        for (int i = 0; i < kItems; ++i) {
            std::string s = "  FILE" + std::to_string(i);
            s.resize(60, '.');
            v.push_back(std::move(s));
        }
        return v;
    }();
    return texts;
}

// held is the heap of the last iteration, not a sum. The rate counter divides appends by time and
// kInvert turns that into seconds per append: 32,767 appends in 3.2767 ms show as 100 ns.
void report(benchmark::State& state, std::size_t held) {
    state.SetItemsProcessed(state.iterations() * kItems);
    state.counters["per_append"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kItems,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["heap_MB"] = static_cast<double>(held) / (1024.0 * 1024.0);
    state.counters["bytes_per_item"] = static_cast<double>(held) / kItems;
}

void BM_ListModelFill(benchmark::State& state) {
    const auto& texts = item_texts();
    std::size_t held = 0;
    for (auto _ : state) {
        const std::size_t before = heap_in_use();
        pm::ListModel list;
        for (const auto& t : texts)
            benchmark::DoNotOptimize(list.insert(LIT_END, t));
        // Read while the list is still alive; its destructor runs at the end of the loop body.
        held = heap_in_use() - before;
        benchmark::ClobberMemory();
    }
    report(state, held);
}
BENCHMARK(BM_ListModelFill)->Unit(benchmark::kMillisecond);

void BM_ListBoxWindowFill(benchmark::State& state) {
    const auto& texts = item_texts();
    pm::Platform::get().reset();
    pm::svc<pm::Screen>().set_display(std::make_unique<pm::HeadlessDisplay>());
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    std::size_t held = 0;
    for (auto _ : state) {
        const std::size_t before = heap_in_use();
        // Created after the first heap reading, so the bytes held include the window as well as
        // its items.
        const HWND lb = WinCreateWindow(HWND_DESKTOP, WC_LISTBOX, "", WS_VISIBLE, 0, 0, 480, 256,
                                        NULLHANDLE, HWND_TOP, 102, nullptr, nullptr);
        for (const auto& t : texts) {
            benchmark::DoNotOptimize(
                WinSendMsg(lb, LM_INSERTITEM, MPFROM2SHORT(LIT_END, 0), MPFROMP(t.c_str())));
        }
        held = heap_in_use() - before;
        // The answers to the inserts are not looked at above, so the count has to show whether all
        // were taken.
        if (SHORT1FROMMR(WinSendMsg(lb, LM_QUERYITEMCOUNT, nullptr, nullptr)) != kItems) {
            state.SkipWithError("the list box refused items");
        }
        // The window is destroyed off the clock, and the next iteration fills a new one.
        state.PauseTiming();
        WinDestroyWindow(lb);
        state.ResumeTiming();
    }
    report(state, held);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    pm::Platform::get().reset();
}
BENCHMARK(BM_ListBoxWindowFill)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
