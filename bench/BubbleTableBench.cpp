// The chat bubble table on a 375 x 667 point window at scale 2.
// - Scrolling: 200 text bubbles of both sides with faces, each under a date
//   header; each frame moves the table by a few points and renders. Each
//   frame is timed on its own: the median under 4 ms.
// - Reloading: 1,000 rows (headers and heights) against measuring the same
//   1,000 texts with an emoji label alone, timed turn about: the reload takes
//   at most 1.3 times as long.
#include "bench/PairedTiming.h"
#include "bench/PhoneStage.h"
#include "bench/TailTiming.h"
#include "opensource/NSBubble/NSBubbleData.h"
#include "opensource/NSBubble/UIBubbleTableView.h"
#include "opensource/NSBubble/UIBubbleTableViewCell.h"
#include "platform/ui/EmojiLabel.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 2000;

const char* const kLines[] = {
    "今晚一起唱《甜蜜蜜》吗？[微笑]",
    "好呀[大笑][大笑] 八点房间见",
    "昨天那首 Moon River 的高音你是怎么唱上去的？教教我吧[惊讶]",
    "嗯",
    "我把伴奏下载好了，等你来开麦，不见不散！[微笑][撇嘴]",
};

class Messages : public UIBubbleTableViewDataSource {
public:
    explicit Messages(int count) {
        auto peer = std::make_shared<UserInfo>();
        peer->uid = 10002;
        auto me = std::make_shared<UserInfo>();
        me->uid = 10001;
        const double start = NSDate::now() - count * 300.0;
        for (int i = 0; i < count; ++i)
            m_messages.push_back(NSBubbleData::dataWithText(
                std::string(kLines[i % std::size(kLines)]) + " #" + std::to_string(i), i % 2 ? peer : me,
                NSDate::dateWithTimeIntervalSince1970(start + i * 300.0), i % 2, 1, std::to_string(i)));
    }
    long rowsForBubbleTable(UIBubbleTableView&) override { return static_cast<long>(m_messages.size()); }
    std::shared_ptr<NSBubbleData> bubbleTableViewDataForRow(UIBubbleTableView&, long row) override {
        return m_messages[static_cast<size_t>(row)];
    }
    const std::vector<std::shared_ptr<NSBubbleData>>& messages() const { return m_messages; }

private:
    std::vector<std::shared_ptr<NSBubbleData>> m_messages;
};

// A bubble table of count messages filling the stage.
struct Screen {
    explicit Screen(int count) : messages(std::make_shared<Messages>(count)) {
        table = std::make_shared<UIBubbleTableView>(CGRectMake(0, 0, 375, 667));
        table->setBubbleDataSource(messages);
        stage.window->addSubview(table);
    }
    PhoneStage stage;
    std::shared_ptr<Messages> messages;
    std::shared_ptr<UIBubbleTableView> table;
};

void BM_BubbleTableScrollFrame(benchmark::State& state) {
    Screen screen(200);
    auto& table = screen.table;
    table->reloadData();
    PhoneStage::renderFrame();
    double y = 0;
    TailTiming timing(kFrames);
    for (auto _ : state)
        timing.time([&] { PhoneStage::scrollFrame(*table, y); });
    state.counters["cells_made"] = table->cellsMade();
    timing.reportAgainstGoal(state, "ms", 1e3, {0.004, 0, 0});
}
BENCHMARK(BM_BubbleTableScrollFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void BM_BubbleTableReloadAgainstMeasuring(benchmark::State& state) {
    Screen screen(1000);
    auto& table = screen.table;
    auto& messages = screen.messages;
    EmojiLabel label(CGRectMake(0, 0, UIBubbleTableViewCell::kTextWidth, 1));
    UIBubbleTableViewCell::configureContentLabel(label);
    double sink = 0;
    PairedTiming timing;
    for (auto _ : state) {
        timing.timePair([&] { table->reloadData(); },
                        [&] {
                            for (const auto& message : messages->messages()) {
                                label.setText(*message->text());
                                sink += label.sizeThatFits({UIBubbleTableViewCell::kTextWidth, 1}).height;
                            }
                        });
    }
    benchmark::DoNotOptimize(sink);
    timing.reportAgainstGoal(state, "reload", "measure", 1.3, PairedTiming::Unit::Milliseconds);
}
BENCHMARK(BM_BubbleTableReloadAgainstMeasuring)->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
