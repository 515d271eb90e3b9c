/*
 * Checks the comments that fly across the picture area as bubbles: which lane and entry each post
 * uses, how wide and fast a bubble is, and what stops the posting. Tests either call postView for
 * a single post or start the ticks and move time forward with advance. The result is read back
 * from the barrage's subviews and from the animations on their layers. Lanes and speeds are
 * random, so the shared random source is seeded, and the server switch in VLConfig has to be on
 * before anything is posted.
 */
#include "platform/ui/UiTest.h"

#include "base/VLConfig.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CAAnimation.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/EmojiLabel.h"
#include "ui/Common/VLAnimation/VLRandomSource.h"
#include "ui/Common/Views/CycleScrollView.h"
#include "ui/Common/Views/VLBarrageItemView.h"
#include "ui/Common/Views/VLBarrageView.h"
#include "ui/Common/Views/VLImagePlayerView.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace {

class BarrageTest : public UiTest {
protected:
    // The base comes first because useScreenWidth needs its window. The switch must be on or no
    // test could post; if the ASSERT fails, the test body is skipped. The fixed seed makes the
    // lanes and speeds the same in every run.
    void SetUp() override {
        UiTest::SetUp();
        VLConfig::resetForTesting();
        ASSERT_TRUE(VLConfig::parseConfigWithString("kConfigOpenBarrage=YES"));
        VLRandomSource::shared().seed(5);
        useScreenWidth(320);
    }
    // The configuration is shared by the whole process, so the switch must not leak into the tests
    // that follow.
    void TearDown() override {
        VLConfig::resetForTesting();
        UiTest::TearDown();
    }

    // Screen and window change together, because bubble widths are limited by the screen while the
    // views live in the window. Call it before making a barrage.
    void useScreenWidth(double width) {
        UIScreen::mainScreen().setProfile({{width, width * 16 / 9}, 1});
        window->setFrame(UIScreen::mainScreen().bounds());
    }
    std::shared_ptr<VLBarrageView> barrageOfWidth(double width) {
        auto barrage = std::make_shared<VLBarrageView>(CGRectMake(0, 0, width, width));
        window->addSubview(barrage);
        return barrage;
    }
    // Entries with the given contents, URL-encoded as the service sends them.
    static nlohmann::json comments(size_t count, const std::string& content = "hi") {
        auto list = nlohmann::json::array();
        for (size_t i = 0; i < count; ++i)
            list.push_back({{"avatar", "http%3A%2F%2Fimage.test%2Fa.jpg"}, {"content", content}});
        return list;
    }
    // Other kinds of subview are passed over, so the size of the result is the number of bubbles
    // still in the view; a finished flight leaves it.
    static std::vector<std::shared_ptr<VLBarrageItemView>> bubbles(const VLBarrageView& barrage) {
        std::vector<std::shared_ptr<VLBarrageItemView>> found;
        for (const auto& subview : barrage.subviews())
            if (auto bubble = std::dynamic_pointer_cast<VLBarrageItemView>(subview))
                found.push_back(bubble);
        return found;
    }
    // How long the bubble's flight was set to last.
    static double flightSeconds(const VLBarrageItemView& bubble) {
        // Stays 0 when the layer has no animation. The speed checks divide by this value, so they
        // ask only about bubbles just posted.
        double longest = 0;
        for (const auto& key : bubble.layer()->animationKeys())
            if (auto animation = bubble.layer()->animationForKey(key))
                longest = std::max(longest, animation->duration());
        return longest;
    }
};

TEST_F(BarrageTest, lanesFollowTheWidthAndANarrowAreaPostsNothing) {
    struct Case {
        double width;
        int lanes;
    };
    // The table agrees with (width - 100) / 30 rounded down: 220 / 30 gives 7 lanes at 320, 30 /
    // 30 gives one at 130, and 129 falls just short of the first.
    for (const Case& c : {Case{320, 7}, Case{375, 9}, Case{414, 10}, Case{130, 1}, Case{129, 0}}) {
        SCOPED_TRACE(c.width);
        auto barrage = barrageOfWidth(c.width);
        EXPECT_EQ(barrage->numberOfLanes(), c.lanes);
        barrage->setDataArray(comments(3));
        barrage->postView();
        EXPECT_EQ(bubbles(*barrage).size(), c.lanes > 0 ? 1u : 0u);
        barrage->removeFromSuperview();
    }
}

// The first bubble comes one tick after the start, at the right edge of its
// lane, tagged with the lane and showing the entry decoded.
TEST_F(BarrageTest, theFirstBubbleEntersAtTheRightEdgeOfItsLaneAfterOneTick) {
    auto barrage = barrageOfWidth(320);
    barrage->setDataArray(comments(5, "%E5%A5%BD%E5%90%AC"));
    barrage->start();
    // The two advances stand on either side of the 0.7 s tick: nothing at 0.69 s, one bubble at
    // 0.71 s.
    advance(0.69);
    EXPECT_TRUE(bubbles(*barrage).empty());
    advance(0.02);
    auto posted = bubbles(*barrage);
    ASSERT_EQ(posted.size(), 1u);
    const auto& bubble = *posted[0];
    // The lane is random, so it is read back from the tag and the expected height follows from it:
    // lane 2, for example, puts the top edge at 30 × 2 + 15 = 75.
    const long lane = bubble.tag() - VLBarrageView::kLaneTagBase;
    EXPECT_GE(lane, 0);
    EXPECT_LT(lane, 7);
    EXPECT_EQ(bubble.frame().origin.y, 30 * lane + 15);
    EXPECT_EQ(bubble.frame().size.height, 30);
    EXPECT_EQ(bubble.itemIndex(), 0u);
    EXPECT_EQ(bubble.contentLabel()->text(), "好听");
    EXPECT_EQ(bubble.frame().size.width, bubble.contentLabel()->frame().size.width + 43);
    // The index already names the entry to post next, not the one just shown.
    EXPECT_EQ(barrage->curIndex(), 1u);
}

TEST_F(BarrageTest, aBusyLaneUsesNoEntry) {
    auto barrage = barrageOfWidth(130); // one lane
    barrage->setDataArray(comments(4));
    barrage->postView();
    ASSERT_EQ(bubbles(*barrage).size(), 1u);
    // No time passes between the two posts, so the first bubble still holds the only lane.
    barrage->postView();
    EXPECT_EQ(bubbles(*barrage).size(), 1u);
    EXPECT_EQ(barrage->curIndex(), 1u) << "the lane was busy: the entry waits";
}

// Three entries over seven lanes: an entry still in flight is skipped when
// its turn comes again, so never more than three fly.
TEST_F(BarrageTest, threeEntriesNeverFlyMoreThanThreeAtOnce) {
    auto barrage = barrageOfWidth(320);
    barrage->setDataArray(comments(3));
    barrage->start();
    size_t most = 0;
    for (int tick = 0; tick < 200; ++tick) {
        advance(VLBarrageView::kPostInterval);
        auto flying = bubbles(*barrage);
        most = std::max(most, flying.size());
        // The set drops duplicates, so it is smaller than the list of bubbles as soon as one entry
        // flies twice.
        std::set<size_t> entries;
        for (const auto& bubble : flying)
            entries.insert(bubble->itemIndex());
        ASSERT_EQ(entries.size(), flying.size()) << "one bubble per entry";
    }
    // Exactly three, not merely at most three: all entries must also have been in flight together
    // at some tick.
    EXPECT_EQ(most, 3u);
}

// The index is 31 when the new list arrives. Ten entries don't reach that far, so posting begins
// again at 0 and leaves the index at 1; with 40 entries it goes on at 31 and leaves 32.
TEST_F(BarrageTest, aNewListKeepsTheIndexAndWrapsWhenItIsShorter) {
    struct Case {
        size_t entries;
        size_t shown;
    };
    for (const Case& c : {Case{10, 0}, Case{40, 31}}) {
        SCOPED_TRACE(c.entries);
        auto barrage = barrageOfWidth(320);
        barrage->setDataArray(comments(35));
        barrage->setCurIndex(31);
        barrage->setDataArray(comments(c.entries));
        barrage->postView();
        auto posted = bubbles(*barrage);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0]->itemIndex(), c.shown);
        EXPECT_EQ(barrage->curIndex(), c.shown + 1);
        barrage->removeFromSuperview();
    }
}

// A text wider than the screen is cut to the screen: the bubble is W + 43
// wide and flies (2W + 43) / speed seconds, then leaves the view.
TEST_F(BarrageTest, aVeryLongCommentFliesScreenWidePlusTheAvatar) {
    for (double width : {320.0, 414.0}) {
        SCOPED_TRACE(width);
        useScreenWidth(width);
        auto barrage = barrageOfWidth(width);
        barrage->setDataArray(comments(1, std::string(300, 'w')));
        barrage->postView();
        auto posted = bubbles(*barrage);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0]->frame().size.width, width + 43);
        // The flight covers the screen width plus the bubble's own width. At 320 that is 320 + 363
        // = 683 points, about 9.1 s at the slowest speed of 75. The quotient has to be a whole
        // number, because speeds are drawn in whole points per second.
        const double speed = (2 * width + 43) / flightSeconds(*posted[0]);
        EXPECT_NEAR(speed, std::round(speed), 1e-6);
        EXPECT_GE(std::round(speed), 75);
        EXPECT_LE(std::round(speed), 84);
        advance(flightSeconds(*posted[0]) + 0.05);
        EXPECT_TRUE(bubbles(*barrage).empty()) << "removed at the end of its flight";
        barrage->removeFromSuperview();
    }
}

// Each seed gives one post on a fresh barrage, and the lanes and speeds seen are gathered in sets.
// Comparing whole sets shows both that nothing falls outside the range and that every value does
// turn up. The seeds are fixed, so the result doesn't vary between runs.
TEST_F(BarrageTest, overManySeedsSpeedsStayInRangeAndEveryLaneIsChosen) {
    useScreenWidth(414);
    std::set<long> lanes;
    std::set<long> speeds;
    for (uint32_t seed = 0; seed < 1000; ++seed) {
        VLRandomSource::shared().seed(seed);
        auto barrage = barrageOfWidth(414);
        barrage->setDataArray(comments(1));
        barrage->postView();
        auto posted = bubbles(*barrage);
        ASSERT_EQ(posted.size(), 1u);
        lanes.insert(posted[0]->tag() - VLBarrageView::kLaneTagBase);
        const double speed = (posted[0]->frame().size.width + 414) / flightSeconds(*posted[0]);
        // Dividing by the duration leaves a small rounding error; without rounding, one speed
        // could enter the set as several values.
        speeds.insert(std::lround(speed));
        barrage->removeFromSuperview();
    }
    EXPECT_EQ(lanes, (std::set<long>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(speeds, (std::set<long>{75, 76, 77, 78, 79, 80, 81, 82, 83, 84}));
}

TEST_F(BarrageTest, theServerSwitchOffPostsNothing) {
    // Overrides the YES from SetUp and has to come before start, which then leaves the barrage
    // stopped. The 3 s that follow would have held four ticks.
    ASSERT_TRUE(VLConfig::parseConfigWithString("kConfigOpenBarrage=NO"));
    auto barrage = barrageOfWidth(320);
    barrage->setDataArray(comments(3));
    barrage->start();
    advance(3);
    EXPECT_FALSE(barrage->isRunning());
    EXPECT_TRUE(bubbles(*barrage).empty());
}

// The picture area's switch hides the flights at once and stops new ones;
// switched on again the remaining flights show and the ticks go on. Emptying
// the list (a new work) posts nothing more while the flights finish.
TEST_F(BarrageTest, theSwitchAndAnEmptiedListLetFlightsFinish) {
    auto player = std::make_shared<VLImagePlayerView>(CGRectMake(0, 0, 320, 320),
                                                      std::weak_ptr<CycleScrollViewDelegate>());
    window->addSubview(player);
    auto barrage = player->barrageView();
    player->setBarrageComments(comments(5));
    // Time for two ticks, but only one bubble is certain, since a tick that picks a busy lane
    // posts nothing.
    advance(0.71 * 2);
    const size_t flying = bubbles(*barrage).size();
    ASSERT_GE(flying, 1u);

    player->openOrCloseBarrage();
    EXPECT_TRUE(barrage->isHidden());
    EXPECT_FALSE(barrage->isRunning());
    // Hidden bubbles stay subviews, so the count must not change at the moment of switching.
    EXPECT_EQ(bubbles(*barrage).size(), flying) << "the flights go on, unseen";
    player->openOrCloseBarrage();
    EXPECT_FALSE(barrage->isHidden());
    EXPECT_TRUE(barrage->isRunning());

    // A null value stands for no comments; the bubbles already in the air aren't taken away by it.
    player->setBarrageComments(nullptr);
    player->stop();
    const size_t before = bubbles(*barrage).size();
    advance(0.7 * 3);
    EXPECT_LE(bubbles(*barrage).size(), before) << "no new bubble";
    // Even at the slowest speed of 75 a bubble covers 1125 points in 15 s, more than the 683 that
    // the widest one needs on this 320-point screen.
    advance(15);
    EXPECT_TRUE(bubbles(*barrage).empty());
}

// Entries that are no objects, or lack the picture or the text, fly as empty
// 43-point bubbles over the placeholder.
TEST_F(BarrageTest, malformedEntriesFlyAsEmptyBubbles) {
    auto barrage = barrageOfWidth(414);
    barrage->setDataArray(nlohmann::json::array(
        {42, "text", nullptr, nlohmann::json::array(), {{"avatar", 7}}, {{"content", nullptr}}}));
    // No time is advanced between the calls, so bubbles only gather. Many calls are needed because
    // a post that picks a busy lane uses no entry.
    for (int tick = 0; tick < 60; ++tick)
        barrage->postView();
    auto posted = bubbles(*barrage);
    ASSERT_FALSE(posted.empty());
    // With an empty text the label adds no width, which leaves just the 43 points that every
    // bubble has beside its label.
    for (const auto& bubble : posted)
        EXPECT_EQ(bubble->frame().size.width, 43);
    barrage->setDataArray(nlohmann::json::object({{"list", 1}}));
    barrage->postView();
    barrage->start();
    EXPECT_FALSE(barrage->isRunning()) << "anything but a list counts as no comments";
}

} // namespace
