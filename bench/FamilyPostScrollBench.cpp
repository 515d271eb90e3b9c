// Scrolling a family's posts: 500 rows of posts and comments on a 375 x 667
// point window at scale 2. Posts carry text with faces, one to nine pictures
// or a work box; every picture is already in the web-image cache. Each row's
// height is worked out once from its record before the scroll, as the family
// home keeps it. Each frame moves the table by a few points and renders; it is
// timed on its own over 3,000 frames: the 99th percentile under 4 ms.
#include "app/neighbours/VLNeighbours.h"
#include "base/model/VLFamilyDynamicCommentInfo.h"
#include "bench/PhoneStage.h"
#include "bench/TailTiming.h"
#include "devservice/content/PictureWriter.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/UITableView.h"
#include "ui/family/VLFamilyHomeDynamicTableViewCell.h"
#include "ui/works/WorksNeighbours.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Cell = VLFamilyHomeDynamicTableViewCell;

constexpr int kFrames = 3000;
// Rows follow a cycle of six by index: four posts with pictures, one post with a work box, one
// comment. 500 rows therefore give 334, 83 and 83 of them.
constexpr int kRows = 500;
constexpr int kPictures = 24;

// The remainder maps an index of zero or more onto one of the 24 cached names, so callers can add
// offsets freely: 506 gives 506 % 24 = 2, hence "2_s.jpg".
std::string pictureAddress(int index) {
    return "http://image.lyrano.test/bench-post/" + std::to_string(index % kPictures) + "_s.jpg";
}

void cachePictures() {
    for (int i = 0; i < kPictures; ++i) {
        // Heights run from 120 to 160 in steps of 10, so the pictures are not all of one shape;
        // the index as the last argument sets each apart.
        std::string bytes = content::PictureWriter::jpeg(160, 120 + 10 * (i % 5), static_cast<uint32_t>(i));
        platform::WebImageCache::sharedImageCache().storeImage(platform::WebImageCoder::decode(bytes), bytes,
                                                               pictureAddress(i), true, false);
    }
}

// One row of the list: a post or a comment, with the height it was given once.
struct Row {
    // Exactly one of the two pointers is set. Posts picks the cell identifier and the update call
    // by testing this one, so a row with neither would dereference a null comment.
    std::shared_ptr<Cell::Post> post;
    std::shared_ptr<VLFamilyDynamicCommentInfo> comment;
    double height = 0;
};

std::vector<Row> makeRows() {
    const std::string texts[] = {"今晚八点家族合唱[微笑]，谁来？",
                                 "周末的聚会合影，大家唱得太开心了！下次还要一起来。", "新歌上线[鼓掌][鼓掌]",
                                 "练了一周的高音终于过了，感谢家族里各位老师的指点，"
                                 "明天直播唱给大家听[害羞]"};
    std::vector<Row> rows;
    for (int i = 0; i < kRows; ++i) {
        Row row;
        const std::string& text = texts[i % 4];
        if (i % 6 == 5) {
            row.comment = std::make_shared<VLFamilyDynamicCommentInfo>();
            row.comment->uname = "Mira";
            // Comment rows fall at 5, 11, 17 and so on, so this test gives every other one a
            // target: row 5 gets 10001, row 11 gets 0.
            row.comment->tuid = i % 12 == 5 ? 10001 : 0;
            row.comment->tuname = "Lyra";
            row.comment->content = text;
            row.comment->upic = pictureAddress(i);
            row.height = Cell::getCommentHeightWithContent(text);
        } else {
            row.post = std::make_shared<Cell::Post>();
            row.post->avatarUrl = pictureAddress(i + 7);
            row.post->userName = "夏夜 Summer";
            row.post->content = text;
            row.post->commentCount = i * 37;
            row.post->isAdmin = i % 3 == 0;
            row.post->isTop = i % 10 == 0;
            if (i % 6 == 4) {
                row.post->shareTitle = "发布了一首新作品";
                row.post->opusTitle = "夜空中最亮的星";
                row.post->opusArtist = "Lyra";
                row.post->opusImage = pictureAddress(i + 3);
                row.height = Cell::getHeightWithContent(text, false);
            } else {
                // As 5 and 9 share no factor, the counts spread over one to nine: row 0 gets 1,
                // row 1 gets 6, row 2 gets 2, row 3 gets 7.
                const int pictures = 1 + (i * 5) % 9;
                for (int p = 0; p < pictures; ++p)
                    row.post->imageArray.push_back(pictureAddress(i + p));
                // The height must come from the same text and picture count as the record, since
                // the table lays the row out from this number alone.
                row.height = Cell::getHeightWithContent(text, pictures);
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Serves cells and heights from the same vector, so a row's index means the same record in both.
class Posts : public UITableViewDataSource, public UITableViewDelegate {
public:
    long numberOfRowsInSection(UITableView&, long) override { return static_cast<long>(m_rows.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
        const Row& row = m_rows[static_cast<size_t>(path.row)];
        // Separate identifiers keep a reused comment cell from being handed to a post. The
        // unchecked cast relies on both being registered with a maker of Cell, so a new identifier
        // needs the same.
        auto cell = std::static_pointer_cast<Cell>(
            table.dequeueReusableCellWithIdentifier(row.post ? "post" : "comment"));
        if (row.post)
            cell->updateCellWithAvatarUrl(*row.post);
        else
            cell->updateCellWithComment(*row.comment);
        return cell;
    }
    double heightForRowAtIndexPath(UITableView&, NSIndexPath path) override {
        return m_rows[static_cast<size_t>(path.row)].height;
    }

private:
    // Built along with the object, so the rows and their heights are complete before the table
    // asks for anything and before timing starts.
    std::vector<Row> m_rows = makeRows();
};

void BM_FamilyPostScrollFrame(benchmark::State& state) {
    PhoneStage stage;
    WorksNeighbours::install();
    // Has to come before the first reload, so that the cells find their pictures in the cache.
    cachePictures();
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 375, 667));
    for (const char* identifier : {"post", "comment"})
        table->registerClass(identifier, [](const std::string& id) {
            auto cell = std::make_shared<Cell>(UITableViewCellStyle::Default, id);
            cell->setSeparatorLineHidden(false);
            return cell;
        });
    auto posts = std::make_shared<Posts>();
    table->setDataSource(posts);
    table->setTableDelegate(posts);
    stage.window->addSubview(table);
    table->reloadData();
    // Draws the first screenful outside the timing, so the cost of filling an empty table does not
    // land in the first sample.
    PhoneStage::renderFrame();
    double y = 0;
    TailTiming timing(kFrames);
    for (auto _ : state)
        timing.time([&] { PhoneStage::scrollFrame(*table, y); });
    // Set beside the 500 rows, this shows how far cells are reused while scrolling.
    state.counters["cells_made"] = table->cellsMade();
    // The goal is given in seconds and scaled for the report: 0.004 times 1e3 is 4 ms, in the slot
    // for the 99th percentile.
    timing.reportAgainstGoal(state, "ms", 1e3, {0, 0.004, 0});
}
// The iteration count is fixed to match the number of samples TailTiming was made for, instead of
// being left to the library.
BENCHMARK(BM_FamilyPostScrollFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
