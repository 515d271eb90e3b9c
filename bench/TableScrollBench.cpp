// Scrolling a 10,000-row table on a 375 x 667 point window at scale 2. Each
// cell shows two labels and a picture; each frame moves the table by a few
// points and renders. The count of cells made is reported so that a run shows
// at once whether reuse holds (no cell once the first screen has scrolled away).
// Each frame is timed on its own over 3,000 frames: the 99th percentile
// under 3 ms and the worst under 8 ms.
#include "bench/PhoneStage.h"
#include "bench/TailTiming.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kFrames = 3000;

std::shared_ptr<UIImage> picture() {
    UIGraphicsBeginImageContextWithOptions({40, 40}, false, 2);
    UIGraphicsGetCurrentContext()->setFillColor(UIColor::orangeColor());
    UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, 40, 40));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

class Rows : public UITableViewDataSource, public UITableViewDelegate {
public:
    long numberOfRowsInSection(UITableView&, long) override { return 10000; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("song");
        cell->textLabel()->setText("第 " + std::to_string(path.row) + " 首 Song title");
        cell->detailTextLabel()->setText("Singer " + std::to_string(path.row % 97));
        cell->imageView()->setImage(m_picture);
        cell->setNeedsLayout();
        return cell;
    }
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override { return 60; }

private:
    std::shared_ptr<UIImage> m_picture = picture();
};

void BM_TableScrollFrame(benchmark::State& state) {
    PhoneStage stage;
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 375, 667));
    table->registerClass("song", [](const std::string& id) {
        return std::make_shared<UITableViewCell>(UITableViewCellStyle::Subtitle, id);
    });
    auto rows = std::make_shared<Rows>();
    table->setDataSource(rows);
    table->setTableDelegate(rows);
    stage.window->addSubview(table);
    table->reloadData();
    PhoneStage::renderFrame();
    int firstScreen = table->cellsMade();
    // Scrolling the first screen away needs one cell more than it showed: a
    // partly scrolled table shows a row partly at the top and one at the bottom.
    double y = 0;
    while (y < table->bounds().size.height)
        PhoneStage::scrollFrame(*table, y);
    int scrolledScreen = table->cellsMade();
    TailTiming timing(kFrames);
    for (auto _ : state)
        timing.time([&] { PhoneStage::scrollFrame(*table, y); });
    state.counters["cells_first_screen"] = firstScreen;
    state.counters["cells_scrolling_it_away"] = scrolledScreen - firstScreen;
    state.counters["cells_after"] = table->cellsMade() - scrolledScreen;
    timing.reportAgainstGoal(state, "ms", 1e3, {0, 0.003, 0.008});
}
BENCHMARK(BM_TableScrollFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
