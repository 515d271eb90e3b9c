/*
 * Checks the three-page header of a family's home and the picture tiles that show works, list
 * entries, rankings and families. Most tests fill a view from a record made by hand and read its
 * labels and frames; one takes seeded families from the service. Small listener classes stand in
 * as delegates and note what they are told, including what was already on screen at that moment.
 * Since the layout depends on the screen width and the creation day on the time zone, a test sets
 * these before it builds or fills the view.
 */
#include "FamilyRowsFixture.h"

#include "base/model/ListInfo.h"
#include "base/model/OpusBaseInfo.h"
#include "base/model/VLFamilyInfo.h"
#include "base/model/VLMoreRankInfo.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIScrollView.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/family/VLFamilyBadgeView.h"
#include "ui/family/VLFamilyHeaderImageView.h"
#include "ui/family/VLFamilyHomeHeaderViewCell.h"

#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

// Runs with the device's time zone set to a name, then puts the old one back.
class TimeZoneScope {
public:
    // The old value is copied before setenv runs, because the pointer from getenv may no longer be
    // valid afterwards. tzset then makes the C library take up the new zone.
    explicit TimeZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneScope() {
        // A variable that was not set before is removed again, so later tests do not inherit a
        // zone.
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // A copy would put the old zone back a second time, perhaps in the middle of another scope.
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    // Empty when TZ was not set at all, which differs from TZ set to an empty text.
    std::optional<std::string> m_old;
};

// Keeps what the header told it, and the dot lit when the scroll was told.
class HeaderListener : public VLFamilyHomeHeaderViewCellDelegate {
public:
    explicit HeaderListener(std::shared_ptr<VLFamilyHomeHeaderViewCell> cell) : m_cell(cell) {}
    void familyHomeHeaderCellEditBtnClick(VLFamilyHomeHeaderViewCell&) override { ++edits; }
    void headerScrollViewDidScroll(UIScrollView&) override {
        // The dot is read during the call, not afterwards, so a header that told its holder before
        // moving the dot would leave the old page here. The cell is alive at this point, as it is
        // the one calling.
        dotsSeen.push_back(m_cell.lock()->pageControl()->currentPage());
    }
    void headerScrollViewDidEndDecelerating(UIScrollView&) override { ++stops; }

    int edits = 0;
    int stops = 0;
    std::vector<long> dotsSeen;

private:
    // Held weakly, so that the listener does not keep the cell alive.
    std::weak_ptr<VLFamilyHomeHeaderViewCell> m_cell;
};

class FamilyHeaderTest : public FamilyRowsFixture {
protected:
    std::shared_ptr<VLFamilyHomeHeaderViewCell> header() {
        auto cell = std::make_shared<VLFamilyHomeHeaderViewCell>(UITableViewCellStyle::Default,
                                                                 "familyHomeTableViewHeaderId");
        return show(cell, VLFamilyHomeHeaderViewCell::kHeight);
    }
    // The level name and badge are fixed; the creation time and the introduction are what the
    // tests vary.
    static std::shared_ptr<VLFamilyInfo> family(int64_t createTm, const std::string& intro) {
        auto f = std::make_shared<VLFamilyInfo>();
        f->fid = 12;
        f->fname = "星河";
        f->levelnick = "部落";
        f->fbadge = "星";
        f->createTm = createTm;
        f->intro = intro;
        return f;
    }
};

// Works like rounding to the nearest page, with exactly half counting for the next one. At width
// 320 an offset of 160 gives page 1, 159 gives page 0 and 480 gives page 2.
TEST_F(FamilyHeaderTest, theDotFollowsThePageMoreThanHalfInView) {
    for (double w : {320.0, 375.0}) {
        // The width is set before the header is made, so its pages are laid out for it.
        useScreenWidth(w);
        auto cell = header();
        auto listener = std::make_shared<HeaderListener>(cell);
        cell->setDelegate(listener);
        const struct {
            double offset;
            long dot;
        } cases[] = {{w / 2, 1}, {w / 2 - 1, 0}, {1.5 * w, 2}, {0, 0}};
        // Each offset differs from the one before, so every step is a real scroll that the
        // listener can hear of.
        for (const auto& c : cases) {
            cell->headerScrollView()->setContentOffset(CGPointMake(c.offset, 0));
            EXPECT_EQ(cell->pageControl()->currentPage(), c.dot) << "w " << w << " offset " << c.offset;
            ASSERT_FALSE(listener->dotsSeen.empty());
            EXPECT_EQ(listener->dotsSeen.back(), c.dot)
                << "the holder hears of the scroll after the dot moved";
        }
        EXPECT_EQ(cell->headerScrollView()->contentSize().width, 3 * w);
        // Takes the header off the screen so that the next width starts without it.
        cell->removeFromSuperview();
    }
}

TEST_F(FamilyHeaderTest, aSwipeTurnsToTheCountersAndTellsTheHolderWhenItStops) {
    auto cell = header();
    auto listener = std::make_shared<HeaderListener>(cell);
    cell->setDelegate(listener);
    const double w = cell->frame().size.width;
    frame();
    // The finger moves left by w / 2 + 20, a little more than half a page; at width 375 that is
    // from 355 to 147.5. The scroll then comes to rest on the second page, at offset w.
    touch.pan(CGPointMake(w - 20, 100), CGPointMake(w / 2 - 40, 100));
    settle(0.8);
    EXPECT_EQ(cell->headerScrollView()->contentOffset().x, w);
    EXPECT_EQ(cell->pageControl()->currentPage(), 1);
    EXPECT_EQ(listener->stops, 1);
    EXPECT_FALSE(cell->pageControl()->isUserInteractionEnabled()) << "the dots only show the page";
}

// Time 0 is midnight UTC on 1 January 1970. Shanghai is eight hours ahead and already in that day,
// while New York is five hours behind and still in 31 December 1969.
TEST_F(FamilyHeaderTest, theCreationDayIsTheDevicesOwn) {
    auto cell = header();
    const struct {
        const char* zone;
        const char* text;
    } cases[] = {{"Asia/Shanghai", "创建时间:1970年01月01日"},
                 {"America/New_York", "创建时间:1969年12月31日"}};
    for (const auto& c : cases) {
        // The zone has to be set before the fill, since the text is made then; the scope puts the
        // old one back after each case.
        TimeZoneScope zone(c.zone);
        cell->updateCellWithData(family(0, ""));
        EXPECT_EQ(cell->familyCreationTimeLabel()->text(), c.text) << c.zone;
    }
}

// Filling the cell does not show the button, even with a complete record: the decision lies with
// the holder, and the header just reports the tap.
TEST_F(FamilyHeaderTest, theEditButtonShowsOnlyWhenTheHolderAsksAndReportsItsTap) {
    auto cell = header();
    auto listener = std::make_shared<HeaderListener>(cell);
    cell->setDelegate(listener);
    cell->updateCellWithData(family(0, "简介"));
    EXPECT_TRUE(cell->familyEditBtn()->isHidden()) << "hidden until the holder finds the leader";
    cell->setFamilyEditButtonHidden(false);
    EXPECT_FALSE(cell->familyEditBtn()->isHidden());
    EXPECT_EQ(cell->familyEditBtn()->currentTitle(), "编辑资料");
    tap(*cell->familyEditBtn());
    EXPECT_EQ(listener->edits, 1);
    cell->setFamilyEditButtonHidden(true);
    EXPECT_TRUE(cell->familyEditBtn()->isHidden());

    // A holder that implements nothing makes the tap do nothing.
    cell->setFamilyEditButtonHidden(false);
    cell->setDelegate(std::make_shared<VLFamilyHomeHeaderViewCellDelegate>());
    tap(*cell->familyEditBtn());
    EXPECT_EQ(listener->edits, 1);
}

// All numbers are for width 320. The third page starts at 2 * 320 = 640, the name column at 170
// ends 10 before the right edge, and the introduction keeps 30 on both sides, which leaves 260.
TEST_F(FamilyHeaderTest, theLayoutFollowsTheCellAndTheScreen) {
    useScreenWidth(320);
    auto cell = header();
    EXPECT_TRUE(CGRectEqualToRect(cell->familyHeadImageView()->frame(), CGRectMake(80, 50, 80, 80)));
    EXPECT_TRUE(CGRectEqualToRect(cell->familyNameLabel()->frame(), CGRectMake(170, 53, 140, 15)));
    EXPECT_TRUE(CGRectEqualToRect(cell->familyEditBtn()->frame(), CGRectMake(80, 135, 80, 20)));
    EXPECT_TRUE(CGRectEqualToRect(cell->familyBadgeImageLabel()->frame(), CGRectMake(170, 113, 140, 15)));
    EXPECT_TRUE(CGRectEqualToRect(cell->familyCreationTimeLabel()->frame(), CGRectMake(10, 123, 300, 20)));
    EXPECT_TRUE(CGRectEqualToRect(cell->thirdPageBgView()->frame(), CGRectMake(640, 0, 320, 200)));
    EXPECT_TRUE(CGRectEqualToRect(cell->introLabel()->frame(), CGRectMake(30, 30, 260, 160)));
    EXPECT_TRUE(CGRectEqualToRect(cell->pageControl()->frame(), CGRectMake(0, 160, 320, 20)));
}

// Same helpers as the class above, but with the fixture's service switched on, so that fetchFamily
// has records to fetch. The other header tests do without it.
class FamilyHeaderFromServiceTest : public FamilyHeaderTest {
protected:
    bool usesStandIn() const override { return true; }
};

// One cell is filled several times, as a reused table row is, so a label left over from the family
// before would show up.
TEST_F(FamilyHeaderFromServiceTest, aSeededFamilyFillsEveryPage) {
    auto cell = header();
    EXPECT_EQ(cell->familyNameLabel()->text(), "家族名称") << "placeholders before the first fill";
    EXPECT_EQ(cell->familyMemberNumLabel()->text(), "家族成员数量");

    auto starRiver = fetchFamily(kStarRiver);
    ASSERT_TRUE(starRiver);
    cell->updateCellWithData(starRiver);
    EXPECT_EQ(cell->familyNameLabel()->text(), "星河");
    EXPECT_EQ(cell->familyIDLabel()->text(), "家族ID:1");
    // The level and the counts are compared with the fetched record rather than with fixed
    // numbers, so the seeded data may change them.
    EXPECT_EQ(cell->familyGradeLabel()->text(), "家族等级:" + starRiver->levelnick.value_or(""));
    EXPECT_EQ(cell->familyBadgeImageLabel()->titleLabel()->text(), "徽章:");
    EXPECT_EQ(cell->familyBadgeImageLabel()->badgeLabel()->text(), "星");
    EXPECT_EQ(cell->familyMemberNumLabel()->text(), "成员数:" + std::to_string(starRiver->membercnt));
    EXPECT_EQ(cell->familyOpusNumLabel()->text(), "作品数:" + std::to_string(starRiver->workcnt));
    EXPECT_EQ(cell->wealthNumLabel()->text(), "公积金:" + std::to_string(starRiver->wealthcnt));
    EXPECT_EQ(cell->introLabel()->text(), "一起唱");

    // Family 2 has no introduction; the same row reused shows the stand-in text.
    cell->updateCellWithData(fetchFamily(2));
    EXPECT_EQ(cell->familyNameLabel()->text(), "晨光");
    EXPECT_EQ(cell->introLabel()->text(), "暂时没有家族简介");

    // Anything but a family leaves the row as it was.
    cell->updateCellWithData(std::string("星河"));
    EXPECT_EQ(cell->familyNameLabel()->text(), "晨光");
}

// Tiles: what a tile shows for each kind of record, emptied and tapped.
class TileListener : public VLFamilyHeaderImageViewDelegate {
public:
    void clickEvent(VLFamilyHeaderImageView& tile) override { tapped.push_back(&tile); }
    // Plain pointers, used to tell which tile was tapped; they own nothing.
    std::vector<VLFamilyHeaderImageView*> tapped;
};

// One tile goes through the kinds of record in turn, so that what one leaves behind is met by the
// next. The order of the steps is part of the test.
TEST_F(FamilyHeaderTest, aTileShowsItsRecordAndEmptiesByKind) {
    auto tile = std::make_shared<VLFamilyHeaderImageView>(CGRectMake(20, 80, 100, 100));
    root->view()->addSubview(tile);
    tile->layoutIfNeeded();
    EXPECT_EQ(tile->nameLabel()->text(), "虚位以待");
    // In a tile of 100 by 100 the name bar ends at 99 on the right and below, one point inside the
    // edge, and the video flag ends at 66 + 34 = 100, flush with the right side.
    EXPECT_TRUE(CGRectEqualToRect(tile->nameLabel()->frame(), CGRectMake(4, 84, 92, 12)));
    EXPECT_TRUE(CGRectEqualToRect(tile->nameBackgroundView()->frame(), CGRectMake(1, 71, 98, 28)));
    EXPECT_TRUE(CGRectEqualToRect(tile->videoFlagView()->frame(), CGRectMake(66, 0, 34, 18)));

    auto work = std::make_shared<OpusBaseInfo>();
    // Percent-encoded UTF-8, six bytes for the two characters 星空; the picture address is encoded
    // in the same way.
    work->title = "%E6%98%9F%E7%A9%BA";
    work->workImageUrl = "http%3A%2F%2Fimage.lyrano.test%2Fw.jpg";
    work->isVideo = true;
    tile->updateUIWithListInfo(work);
    EXPECT_EQ(tile->nameLabel()->text(), "星空") << "a work's title comes decoded";
    EXPECT_FALSE(tile->videoFlagView()->isHidden());

    // Any type but 0 keeps the flag that was showing.
    tile->clearUIWithListInfoType(1);
    EXPECT_EQ(tile->nameLabel()->text(), "");
    EXPECT_FALSE(tile->videoFlagView()->isHidden());
    EXPECT_EQ(tile->webImageView()->image(), UIImage::imageNamed("defaultImage"));

    tile->clearUIWithListInfoType(0);
    EXPECT_TRUE(tile->videoFlagView()->isHidden());
    EXPECT_EQ(tile->webImageView()->image(), UIImage::imageNamed("s_hotwork_threeItem_default"));

    auto entry = std::make_shared<ListInfo>();
    entry->name = "%E6%9C%AA";
    // The work is shown again first to light the video flag, which the clearing above had hidden;
    // otherwise the entry would have nothing to switch off.
    tile->updateUIWithListInfo(work);
    tile->updateUIWithListInfo(entry);
    EXPECT_EQ(tile->nameLabel()->text(), "%E6%9C%AA") << "a list entry's name is shown as it comes";
    EXPECT_TRUE(tile->videoFlagView()->isHidden());

    auto rank = std::make_shared<VLMoreRankInfo>();
    rank->uname = "Lyra";
    tile->updateUIWithMoreRankInfo(rank);
    EXPECT_EQ(tile->nameLabel()->text(), "Lyra");

    auto listener = std::make_shared<TileListener>();
    tile->setDelegate(listener);
    tap(*tile);
    ASSERT_EQ(listener->tapped.size(), 1u);
    EXPECT_EQ(listener->tapped[0], tile.get());
}

// Both tiles get the same family with a badge, so the difference comes from the constructor's flag
// and not from the record. The badge starts 10 left of the tile and 20 above it, which is why
// clipping has to be off.
TEST_F(FamilyHeaderTest, onlyATileMadeWithTheBadgeShowsIt) {
    auto f = family(0, "");
    auto plain = std::make_shared<VLFamilyHeaderImageView>(CGRectMake(0, 0, 100, 100));
    auto badged = std::make_shared<VLFamilyHeaderImageView>(CGRectMake(0, 0, 100, 100), true);
    plain->updateUIWithInfo(f);
    badged->updateUIWithFamilyInfo(f);
    EXPECT_TRUE(plain->badgeImageView()->isHidden());
    EXPECT_FALSE(badged->badgeImageView()->isHidden());
    EXPECT_TRUE(CGRectEqualToRect(badged->badgeImageView()->frame(), CGRectMake(-10, -20, 65, 65)));
    EXPECT_EQ(plain->nameLabel()->text(), "星河");
    EXPECT_FALSE(badged->clipsToBounds()) << "the badge reaches past the tile";
}

} // namespace
