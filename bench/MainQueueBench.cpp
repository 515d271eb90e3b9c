// Posting a block to the main queue and running it: the cost every engine
// message and every reply pays on its way back to the main thread.
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

#include <benchmark/benchmark.h>

static void BM_MainQueuePostAndRun(benchmark::State& state) {
    auto& loop = platform::RunLoop::main();
    const auto& main = DispatchQueue::main();
    int counter = 0;
    for (auto _ : state) {
        main->async([&counter] { ++counter; });
        loop.runPending();
    }
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_MainQueuePostAndRun);

static void BM_MainQueueBatchOf1000(benchmark::State& state) {
    auto& loop = platform::RunLoop::main();
    const auto& main = DispatchQueue::main();
    int counter = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            main->async([&counter] { ++counter; });
        loop.runPending();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_MainQueueBatchOf1000);

BENCHMARK_MAIN();
