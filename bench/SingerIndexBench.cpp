// Opening a singer group files its singers under their index letters on the
// main thread: 3,000 singers, two thirds of them with Chinese names, must be
// grouped in under 10 ms.
#include "base/model/ListInfo.h"
#include "ui/songs/VLSingerLibraryViewController.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

VLSingerLibraryViewController::SingerList singers(size_t count) {
    static const char* const chinese[] = {"张", "王", "李", "赵", "陈", "刘", "杨", "黄", "周", "吴", "徐", "孙"};
    static const char* const given[] = {"学友", "菲", "杜", "星河", "雅", "奕迅", "舟", "晴"};
    static const char* const latin[] = {"Beyond", "aster", "5566", "Moon", "river", "Zed"};
    VLSingerLibraryViewController::SingerList list;
    for (size_t i = 0; i < count; ++i) {
        auto singer = std::make_shared<ListInfo>();
        singer->rid = static_cast<int64_t>(i);
        if (i % 3 != 2)
            singer->name = std::string(chinese[i % 12]) + given[i % 8];
        else
            singer->name = std::string(latin[i % 6]) + " " + std::to_string(i);
        list.push_back(singer);
    }
    return list;
}

void BM_GroupSingersByIndexLetter(benchmark::State& state) {
    const auto list = singers(static_cast<size_t>(state.range(0)));
    VLSingerLibraryViewController screen;
    screen.updateSingerDic(list);
    for (auto _ : state) {
        screen.updateSingerDic(list);
        benchmark::DoNotOptimize(screen.keyArray().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_GroupSingersByIndexLetter)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
