/*
 * Runs the picture slide show and the player around it on a virtual clock and checks when each
 * phase begins. The show writes a log line at the start of a phase; the fixture turns logging on,
 * clears the old file and reads the phases back from it. Tests therefore start a show, advance the
 * clock to a time just before or after an expected change, and count the lines. The player tests
 * look at which child view is visible or running instead. Random numbers are seeded and the global
 * log and config are reset around each test.
 */
#include "platform/ui/UiTest.h"

#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/VLAnimation/VLRandomSource.h"
#include "ui/Common/Views/CycleScrollView.h"
#include "ui/Common/Views/VLImageDisplayView.h"
#include "ui/Common/Views/VLImagePlayerView.h"

#include "base/Tools/VLLog.h"
#include "base/VLConfig.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "support/LayersAnimate.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// The names as they appear in the log, right after a row of plus signs. They must match the log
// text exactly, or phases() does not see the phase.
const char* const kPhases[] = {"displayLoad", "displayOpen", "displayRun", "displayTurn", "displayMore"};

class SlideShowTest : public UiTest {
protected:
    // The log file has to be removed before a show starts, as phases() counts whatever it finds
    // there, including lines from an earlier test. The fixed seed makes the random choices
    // repeatable.
    void SetUp() override {
        UiTest::SetUp();
        // The shows run for minutes of virtual time; a screen just their size at one
        // pixel a point keeps every drawn frame cheap.
        UIScreen::mainScreen().setProfile({{320, 240}, 1});
        window->setFrame(UIScreen::mainScreen().bounds());
        VLLog::resetForTesting();
        std::remove(VLLog::getLogFilePath().c_str());
        VLLog::setShouldWriteLog(true);
        VLRandomSource::shared().seed(11);
        VLConfig::resetForTesting();
    }
    void TearDown() override {
        // A stopped show ends the phase under way on the clock; until then the
        // phase's animations hold its pictures.
        for (const auto& view : shows)
            view->stop();
        // Steps the clock until no show is running or animating. The limit of 60 virtual seconds
        // keeps a show that never comes to rest from hanging the run.
        for (double spent = 0; spent < 60 && std::any_of(shows.begin(), shows.end(), [](const auto& view) {
                                   return view->isRunning() || layersAnimate(*view);
                               });
             spent += 0.1)
            advance(0.1);
        VLLog::setShouldWriteLog(false);
        VLLog::resetForTesting();
        VLConfig::resetForTesting();
        UiTest::TearDown();
    }

    // Hues go up by a twelfth, so up to twelve pictures have different colours. They are tiny, as
    // only their number and identity matter here.
    VLPictureList pictures(size_t count) {
        VLPictureList list;
        for (size_t i = 0; i < count; ++i)
            list.emplace_back(ImageFromColor(UIColor::colorWithHue(static_cast<double>(i) / 12, 1, 1, 1),
                                             CGRectMake(0, 0, 8, 8)));
        return list;
    }

    // Adds the show to the window and to the list that TearDown() stops, but does not start it. A
    // show made without this helper would not be wound down there.
    std::shared_ptr<VLImageDisplayView> show(size_t count) {
        auto view = std::make_shared<VLImageDisplayView>(CGRectMake(0, 0, 320, 240), pictures(count),
                                                         "月光下的港湾", "Lyra");
        window->addSubview(view);
        shows.push_back(view);
        return view;
    }

    // The phases in the order their log lines were written.
    static std::vector<std::string> phases() {
        std::ifstream file(VLLog::getLogFilePath());
        std::vector<std::string> found;
        for (std::string line; std::getline(file, line);)
            for (const char* phase : kPhases)
                if (line.find(std::string("+++++++++++") + phase) != std::string::npos)
                    found.push_back(phase);
        return found;
    }

    // Advances to the time and returns how many phases have begun by then.
    size_t phasesBy(double time) {
        advance(time - clock->now());
        return phases().size();
    }

    // Shared ownership keeps the shows alive after the test body ends, until TearDown() has let
    // them finish.
    std::vector<std::shared_ptr<VLImageDisplayView>> shows;
};

TEST_F(SlideShowTest, fourPicturesChainThePhasesAtTheirTimes) {
    auto view = show(4);
    view->start();
    // load 0, open 3.5, run 4.7 (three steps of 3.5 s), turn 15.2, more 21.2, open 26.2.
    const std::pair<double, size_t> marks[] = {{3.4, 1},  {3.6, 2},  {4.6, 2},  {4.8, 3},  {15.1, 3},
                                               {15.3, 4}, {21.1, 4}, {21.3, 5}, {26.1, 5}, {26.3, 6}};
    for (const auto& [time, count] : marks)
        EXPECT_EQ(phasesBy(time), count) << "at " << time << " s";
    EXPECT_EQ(phases(), (std::vector<std::string>{"displayLoad", "displayOpen", "displayRun", "displayTurn",
                                                  "displayMore", "displayOpen"}));
    EXPECT_TRUE(view->isRunning());
}

TEST_F(SlideShowTest, twoPicturesRepeatTheIntroWithItsDots) {
    auto view = show(2);
    view->start();
    // Stops the test here if the view is missing, because the lambda below dereferences it.
    ASSERT_TRUE(view->blackView());
    auto dots = [&] { return view->blackView()->subviews().size() - 2; }; // less the two captions
    EXPECT_EQ(dots(), 24u);
    EXPECT_EQ(view->titleLabel()->text(), "月光下的港湾");
    EXPECT_EQ(view->singerLabel()->text(), "Lyra");
    EXPECT_EQ(view->titleLabel()->superview(), view->blackView());
    EXPECT_EQ(phasesBy(3.4), 1u);
    EXPECT_EQ(phasesBy(3.6), 2u);
    // At 3.6 s the second load, begun at 3.5, has added its dots, while part of the first set is
    // still there.
    EXPECT_GT(dots(), 24u) << "a new set of dots while the first still fades";
    // The last dot of a set goes 0.15 × 23 + 2 s after its load.
    EXPECT_EQ(phasesBy(5.46), 2u);
    EXPECT_EQ(dots(), 24u) << "the first set is gone, the second whole";
    // Loads follow each other every 3.5 s, so the third begins at 7.0.
    EXPECT_EQ(phasesBy(7.1), 3u);
    for (const auto& phase : phases())
        EXPECT_EQ(phase, "displayLoad");
}

TEST_F(SlideShowTest, stopLetsTheRunFinishAndStartGoesOnWithTheTurn) {
    auto view = show(4);
    view->start();
    // At 5 s the run, begun at 4.7, is under way. Stopping there keeps the turn, due at 15.2, from
    // ever being logged.
    EXPECT_EQ(phasesBy(5), 3u);
    view->stop();
    EXPECT_EQ(phasesBy(30), 3u) << "nothing after the run";
    EXPECT_FALSE(view->isRunning());
    view->start();
    // No time passes between start() and this check, so the turn must be logged within the call
    // itself. The show picks up after the run instead of going back to the load.
    ASSERT_EQ(phases().size(), 4u);
    EXPECT_EQ(phases().back(), "displayTurn") << "at once";
}

TEST_F(SlideShowTest, theMosaicOfThreePicturesShowsViewsFourSevenAndFive) {
    auto view = show(3);
    view->start();
    // load 0, open 3.5, run 4.7 (two steps), turn 11.7, more 17.7.
    ASSERT_EQ(phasesBy(17.8), 5u);
    const auto& views = view->imageViewArray();
    EXPECT_EQ(views[4]->frame(), CGRectMake(160, 0, 160, 120)) << "top right";
    EXPECT_EQ(views[7]->frame(), CGRectMake(0, 120, 160, 120)) << "bottom left";
    EXPECT_EQ(views[5]->frame(), CGRectMake(160, 120, 160, 120)) << "bottom right";
    for (size_t i : {4u, 7u, 5u})
        EXPECT_EQ(views[i]->superview(), view);
}

TEST_F(SlideShowTest, mosaicNumbersAreThreeDistinctPicturesButTheFirst) {
    // Three pictures leave only numbers 1 and 2 besides the first, so one has to repeat, and the
    // result is fixed.
    EXPECT_EQ(VLImageDisplayView::getRandomIndex(3), (std::array<int, 3>{1, 2, 1}));
    for (int n = 4; n <= 12; ++n) {
        // One draw proves little, so a thousand seeds are tried for each count. At n = 4 the only
        // valid result is 1, 2 and 3 in some order, the tightest case.
        for (uint32_t seed = 1; seed <= 1000; ++seed) {
            VLRandomSource::shared().seed(seed);
            auto numbers = VLImageDisplayView::getRandomIndex(n);
            const std::set<int> distinct(numbers.begin(), numbers.end());
            ASSERT_EQ(distinct.size(), 3u) << "n " << n << " seed " << seed;
            for (int number : numbers)
                ASSERT_TRUE(number >= 1 && number <= n - 1)
                    << "n " << n << " seed " << seed << ": " << number;
        }
    }
}

// A list emptied in each phase, and within the turn's zoom and each step of the last
// phase, whose pictures the emptied list no longer holds; one case a run, as each
// takes its phases' worth of frames.
struct EmptiedAt {
    // Also becomes the test's name, so it may hold only letters, digits and underscores and must
    // differ between the cases.
    const char* phase;
    // Counted from start(), on the timetable of a four-picture show.
    double seconds;
};

class SlideShowEmptiedTest : public SlideShowTest, public ::testing::WithParamInterface<EmptiedAt> {};

TEST_P(SlideShowEmptiedTest, goesOnWithTheIntro) {
    auto view = show(4);
    view->start();
    advance(GetParam().seconds);
    // The list is emptied while the show is running, and start() is then called on a show that has
    // not been stopped. Neither call may break the phase under way or the change to the intro.
    view->setImageArray({}, "", "");
    view->start();
    // The longest rest of a phase is the run's, seven seconds; then the intro.
    advance(12);
    EXPECT_TRUE(view->isRunning()) << "on with the intro";
    EXPECT_EQ(phases().back(), "displayLoad");
}

// With four pictures the phases begin at 0, 3.5, 4.7, 15.2 and 21.2 s. So 17 and 20 both fall in
// the turn, and 22 and 23 both in the last phase. If the timetable changes, these seconds have to
// move with it.
INSTANTIATE_TEST_SUITE_P(EveryPhase, SlideShowEmptiedTest,
                         ::testing::Values(EmptiedAt{"Load", 1}, EmptiedAt{"Open", 4}, EmptiedAt{"Run", 8},
                                           EmptiedAt{"Turn", 17}, EmptiedAt{"TurnZoom", 20},
                                           EmptiedAt{"MoreQuarters", 22}, EmptiedAt{"MoreGrowth", 23}),
                         [](const auto& info) { return std::string(info.param.phase); });

TEST_F(SlideShowTest, thePlayerSwitchesBetweenBannerAndSlideShow) {
    auto player = std::make_shared<VLImagePlayerView>(CGRectMake(0, 0, 320, 240),
                                                      std::weak_ptr<CycleScrollViewDelegate>());
    window->addSubview(player);
    EXPECT_TRUE(player->isSimpleCycle());
    EXPECT_EQ(player->cycleView()->totalPage(), 1) << "the live background until pictures come";
    // The last subview is drawn on top, so the barrage passes over the pictures.
    EXPECT_EQ(player->subviews().back(), player->barrageView());

    player->setImageArray(pictures(3), true, "", "");
    EXPECT_FALSE(player->cycleView()->isHidden());
    EXPECT_TRUE(player->animateView()->isHidden());
    EXPECT_EQ(player->cycleView()->totalPage(), 3);
    player->stop();
    EXPECT_TRUE(player->cycleView()->isTimerRunning()) << "stop leaves the banner turning";

    // The false flag chooses the slide show, but the views change places only in start(). Until
    // then the banner stays visible.
    player->setImageArray(pictures(4), false, "歌", "Lyra");
    EXPECT_FALSE(player->cycleView()->isHidden()) << "the banner stays until start";
    EXPECT_TRUE(player->animateView()->isHidden());
    player->start();
    EXPECT_TRUE(player->cycleView()->isHidden());
    EXPECT_FALSE(player->animateView()->isHidden());
    EXPECT_TRUE(player->animateView()->isRunning());
    // This player is not in the fixture's list, so the test ends it itself. The 30 s let a phase
    // under way run out before the slide show is expected to be gone.
    player->destory();
    advance(30);
    EXPECT_FALSE(player->animateView());
}

TEST_F(SlideShowTest, theBarrageRunsOnlyWithCommentsAndTheServersSwitch) {
    auto player = std::make_shared<VLImagePlayerView>(CGRectMake(0, 0, 320, 240),
                                                      std::weak_ptr<CycleScrollViewDelegate>(), 5.9);
    // The interval is cut to whole seconds, not rounded: 5.9 becomes 5.
    EXPECT_EQ(player->cycleView()->autoScrollInterval(), 5);
    auto barrage = player->barrageView();
    player->start();
    EXPECT_FALSE(barrage->isRunning()) << "no comments";

    // Arrives after start(), so the barrage has to begin on its own once there is something to
    // show. Two of the three contents are percent-encoded and one is plain.
    player->setBarrageComments(nlohmann::json::array(
        {{{"content", "%E5%A5%BD%E5%90%AC"}}, {{"content", "again"}}, {{"content", "%E8%B5%9E"}}}));
    EXPECT_TRUE(barrage->isRunning());
    advance(0.7 + 0.01);
    EXPECT_EQ(barrage->curIndex(), 1u) << "the first comment flies after 0.7 s";

    // Each call flips the state. Closing hides the barrage and also stops it; opening shows it and
    // sets it going again without another start().
    player->openOrCloseBarrage();
    EXPECT_TRUE(barrage->isHidden());
    EXPECT_FALSE(barrage->isRunning());
    EXPECT_FALSE(player->isOpenBarrage());
    player->openOrCloseBarrage();
    EXPECT_FALSE(barrage->isHidden());
    EXPECT_TRUE(barrage->isRunning());
    EXPECT_TRUE(player->isOpenBarrage());

    player->stop();
    // The comments are still in place and the barrage is open, so only the config value can hold
    // it back at the next start(). The config is global; the fixture resets it for later tests.
    ASSERT_TRUE(VLConfig::parseConfigWithString("kConfigOpenBarrage=NO"));
    player->start();
    EXPECT_FALSE(barrage->isRunning()) << "the server's switch is off";
    player->destory();
}

} // namespace
