// Logging calls sit in every layer, also on hot paths: with the log off a
// call must cost under 20 ns and allocate nothing. The allocation count per
// call is reported as the "allocations" counter (a replaced operator new).
#include "base/Tools/VLLog.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {
std::atomic<long> g_allocations{0};
} // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Called through a pointer: seeing malloc in new and free in delete, GCC
// would take the pair for a mismatch.
void (*volatile g_release)(void*) = std::free;
void operator delete(void* p) noexcept {
    g_release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    g_release(p);
}

static void BM_VLLogPrintSwitchedOff(benchmark::State& state) {
    VLLog::setShouldWriteLog(false);
    const std::string name = "a song with a long enough name to need the heap";
    long before = g_allocations.load();
    for (auto _ : state) {
        VLLOG("download %@ finished after %d tries, %.2f s", name, 3, 1.5);
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_VLLogPrintSwitchedOff);

// The counter's own check: copying a long text allocates once per copy.
static void BM_CounterSeesAHeapCopy(benchmark::State& state) {
    const std::string name = "a song with a long enough name to need the heap";
    long before = g_allocations.load();
    for (auto _ : state) {
        std::string copy = name;
        benchmark::DoNotOptimize(copy.data());
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CounterSeesAHeapCopy);

BENCHMARK_MAIN();
