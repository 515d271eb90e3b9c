/*
 * Checks the rank row's cell on its own, without the page around it: its layout for each style,
 * how its update methods fill the tiles, and what a tap reports. The row helper builds a cell and
 * shows it at the height of its style, named makes records of the wanted type, and names reads all
 * tiles back. The screen width has to be set before a cell is built, since tile sizes follow from
 * it. The last test fills a row with a board fetched through the family model.
 */
#include "FamilyRowsFixture.h"

#include "base/category/UIImage+Extended.h"
#include "base/model/ListInfo.h"
#include "base/model/OpusBaseInfo.h"
#include "base/model/VLFamilyInfo.h"
#include "base/model/VLMoreRankInfo.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/family/VLFamilyHeaderImageView.h"
#include "ui/family/VLFamilyRankTableViewCell.h"

namespace {

// Keeps the taps in the order they arrive. The cell pointers are plain and own nothing, so they
// are good only while the test holds the cell.
class TapLog : public VLFamilyRankTableViewCellDelegate {
public:
    void familyRankTableViewCell(UITableViewCell& cell, int64_t index) override {
        taps.push_back({&cell, index});
    }
    std::vector<std::pair<UITableViewCell*, int64_t>> taps;
};

class FamilyRankRowTest : public FamilyRowsFixture {
protected:
    std::shared_ptr<VLFamilyRankTableViewCell> row(int32_t style) {
        auto cell = std::make_shared<VLFamilyRankTableViewCell>(style, "row");
        return show(cell, VLFamilyRankTableViewCell::heightForStyle(style));
    }
    // Reads each tile of the cell, also those past the end of the last list, so leftovers from an
    // earlier update show up.
    static std::vector<std::string> names(const VLFamilyRankTableViewCell& cell) {
        std::vector<std::string> shown;
        for (const auto& tile : cell.headerViewArr())
            shown.push_back(tile->nameLabel()->text());
        return shown;
    }
    // Makes one record per name and sets the field that the row shows for that type. The last
    // branch takes types with a title, such as OpusBaseInfo.
    template <class Record> static std::vector<std::shared_ptr<Record>> named(std::vector<std::string> list) {
        std::vector<std::shared_ptr<Record>> records;
        for (const auto& name : list) {
            auto record = std::make_shared<Record>();
            // With if constexpr the branches not taken are dropped for the given type, so a record
            // needs only its own name field to compile.
            if constexpr (std::is_same_v<Record, VLFamilyInfo>)
                record->fname = name;
            else if constexpr (std::is_same_v<Record, VLMoreRankInfo>)
                record->uname = name;
            else if constexpr (std::is_same_v<Record, ListInfo>)
                record->name = name;
            else
                record->title = name;
            records.push_back(record);
        }
        return records;
    }
};

// Compares with a tolerance, because tile sizes such as 280 / 3 have no exact binary value.
bool near(CGRect a, CGRect b) {
    return std::abs(a.origin.x - b.origin.x) < 1e-3 && std::abs(a.origin.y - b.origin.y) < 1e-3 &&
           std::abs(a.size.width - b.size.width) < 1e-3 && std::abs(a.size.height - b.size.height) < 1e-3;
}

TEST_F(FamilyRankRowTest, eachStyleLaysItsTilesOutOverTheScreenWidth) {
    // Style 0 has one big tile and four small ones: at width 320 the big side is (320 - 30) / 2 =
    // 145 and the small side (145 - 10) / 2 = 67.5, so tile 3 starts at 10 + 145 + 10 = 165 across
    // and 10 + 67.5 + 10 = 87.5 down. Styles 1 and 2 put three tiles in a line, each (width - 40)
    // / 3 wide; style 2 has two such lines.
    const struct {
        double width;
        int32_t style;
        double height;
        size_t tiles;
        size_t probe;
        CGRect probeFrame;
    } cases[] = {
        {320, 0, 169, 5, 0, {{10, 10}, {145, 145}}},
        {320, 0, 169, 5, 3, {{165, 87.5}, {67.5, 67.5}}},
        {375, 0, 196.5, 5, 4, {{283.75, 101.25}, {81.25, 81.25}}},
        {320, 1, 280.0 / 3 + 36, 3, 2, {{10 + 2 * (280.0 / 3 + 10), 18}, {280.0 / 3, 280.0 / 3}}},
        {375, 1, 335.0 / 3 + 36, 3, 1, {{10 + 335.0 / 3 + 10, 18}, {335.0 / 3, 335.0 / 3}}},
        {320, 2, 2 * 280.0 / 3 + 30, 6, 4, {{10 + 280.0 / 3 + 10, 280.0 / 3 + 24}, {280.0 / 3, 280.0 / 3}}},
        {375, 2, 2 * 335.0 / 3 + 30, 6, 2, {{10 + 2 * (335.0 / 3 + 10), 12}, {335.0 / 3, 335.0 / 3}}},
    };
    for (const auto& c : cases) {
        // Comes before the row is made, since both the cell's frames and heightForStyle depend on
        // the width.
        useScreenWidth(c.width);
        auto cell = row(c.style);
        const std::string which = "style " + std::to_string(c.style) + " on " + std::to_string(c.width);
        EXPECT_NEAR(VLFamilyRankTableViewCell::heightForStyle(c.style), c.height, 1e-3) << which;
        ASSERT_EQ(cell->headerViewArr().size(), c.tiles) << which;
        EXPECT_TRUE(near(cell->headerViewArr()[c.probe]->frame(), c.probeFrame)) << which;
        for (const auto& tile : cell->headerViewArr())
            EXPECT_EQ(tile->badgeImageView()->isHidden(), c.style != 1)
                << which << ": only style 1 wears the badge";
        cell->removeFromSuperview();
    }
    // Styles outside 0 to 2 have no layout and get no height.
    EXPECT_EQ(VLFamilyRankTableViewCell::heightForStyle(3), 0);
    EXPECT_EQ(VLFamilyRankTableViewCell::heightForStyle(-1), 0);
}

// Seven entries are more than any grid has tiles, so each update has to stop at the tile count: 5,
// 3 or 6. All three kinds of record go through the same check.
TEST_F(FamilyRankRowTest, aLongListShowsOnlyWhatTheGridHolds) {
    const std::vector<std::string> seven = {"一", "二", "三", "四", "五", "六", "七"};
    const struct {
        int32_t style;
        std::vector<std::string> shown;
    } cases[] = {{0, {"一", "二", "三", "四", "五"}},
                 {1, {"一", "二", "三"}},
                 {2, {"一", "二", "三", "四", "五", "六"}}};
    for (const auto& c : cases) {
        auto cell = row(c.style);
        cell->updateWithData(named<VLFamilyInfo>(seven));
        EXPECT_EQ(names(*cell), c.shown) << "style " << c.style;
        cell->updateWithMoreRankInfoArray(named<VLMoreRankInfo>(seven));
        EXPECT_EQ(names(*cell), c.shown) << "style " << c.style;
        cell->updateWithListInfoArray(named<ListInfo>(seven), true);
        EXPECT_EQ(names(*cell), c.shown) << "style " << c.style;
    }
}

// updateWithData and updateWithMoreRankInfoArray write only as many tiles as they have entries, so
// two entries over six leave c to f in place. updateWithListInfoArray also resets the places after
// its last entry.
TEST_F(FamilyRankRowTest, aShorterListKeepsOldTilesUnlessTheListUpdateClearsThem) {
    auto cell = row(2);
    const std::vector<std::string> six = {"a", "b", "c", "d", "e", "f"};
    cell->updateWithData(named<VLFamilyInfo>(six));
    cell->updateWithData(named<VLFamilyInfo>({"x", "y"}));
    EXPECT_EQ(names(*cell), (std::vector<std::string>{"x", "y", "c", "d", "e", "f"}));
    cell->updateWithMoreRankInfoArray(named<VLMoreRankInfo>({"z"}));
    EXPECT_EQ(names(*cell), (std::vector<std::string>{"z", "y", "c", "d", "e", "f"}));

    // Works: the empty places show the empty work picture and drop the video flag.
    auto works = named<OpusBaseInfo>({"w1", "w2", "w3"});
    // Flags all three works as videos, so that the hidden flag on the second tile later proves a
    // reset.
    for (auto& work : works)
        work->isVideo = true;
    cell->updateWithListInfoArray(works, false);
    cell->updateWithListInfoArray(named<OpusBaseInfo>({"w1"}), false);
    EXPECT_EQ(names(*cell), (std::vector<std::string>{"w1", "", "", "", "", ""}));
    EXPECT_TRUE(cell->headerViewArr()[1]->videoFlagView()->isHidden());
    EXPECT_EQ(cell->headerViewArr()[5]->webImageView()->image(),
              imageFromCacheWithName("s_hotwork_threeItem_default"));

    // List entries: the default picture.
    cell->updateWithListInfoArray(std::vector<std::shared_ptr<ListInfo>>{}, true);
    // An empty list clears the whole row, including the first tile that still showed w1.
    EXPECT_EQ(names(*cell), (std::vector<std::string>(6, "")));
    EXPECT_EQ(cell->headerViewArr()[0]->webImageView()->image(), imageFromCacheWithName("defaultImage"));
}

// The cell reports the place alone and does not compare it with its data; with one entry, places 3
// and 4 still arrive. Whoever receives the tap has to check the range.
TEST_F(FamilyRankRowTest, aTapReportsTheTilesPlaceWhateverItShows) {
    auto cell = row(0);
    auto log = std::make_shared<TapLog>();
    cell->setDelegate(log);
    cell->updateWithData(named<VLFamilyInfo>({"only one"}));
    for (size_t place : {3u, 0u, 4u})
        tap(*cell->headerViewArr()[place]);
    ASSERT_EQ(log->taps.size(), 3u);
    EXPECT_EQ(log->taps[0], std::make_pair(static_cast<UITableViewCell*>(cell.get()), int64_t{3}))
        << "a tile past the list still reports its place";
    EXPECT_EQ(log->taps[1].second, 0);
    EXPECT_EQ(log->taps[2].second, 4);
}

// The same row helpers, but with families that come from a fetch instead of being made by the
// test.
class FamilyRankRowFromServiceTest : public FamilyRankRowTest {
protected:
    bool usesStandIn() const override { return true; }
};

TEST_F(FamilyRankRowFromServiceTest, theSeededBoardFillsTheBadgedRow) {
    VLHTTPFamilyModel::Families board;
    bool done = false;
    // Both callbacks set done, so a failed fetch ends the wait as well; the board is then still
    // empty and the assertion after the wait reports it.
    VLHTTPFamilyModel::defaultModel().fetchFamilyRankWithFid(
        0, 1, [&](const VLHTTPFamilyModel::Board& b) { board = b.ph, done = true; },
        [&](const auto&) { done = true; });
    ASSERT_TRUE(until([&] { return done; }));
    ASSERT_FALSE(board.empty());
    auto cell = row(1);
    cell->updateWithData(board);
    // Style 1 has three tiles, so longer boards are compared only up to the third family, and
    // shorter ones up to their end.
    for (size_t i = 0; i < std::min<size_t>(3, board.size()); ++i)
        EXPECT_EQ(cell->headerViewArr()[i]->nameLabel()->text(), board[i]->fname.value_or(""));
    // A board with fewer than three families never reaches the last tile, which then keeps the
    // text of an empty place.
    if (board.size() < 3) {
        EXPECT_EQ(cell->headerViewArr()[2]->nameLabel()->text(), "虚位以待");
    }
}

} // namespace
