/*
 * Tests the music tab, which holds the library, my songs and the works behind one segmented
 * control. The library is there at once, while my songs are made when first chosen, and made
 * children are hidden and shown again instead of being replaced. Tests switch segments by touch or
 * by setSegmentIndex and then compare the children's identity, visibility and counters. The last
 * test runs the tab inside the app's main screen.
 */
#include "SongScreensFixture.h"

#include "app/neighbours/IVLMusicViewController.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/songs/VLMusicLibraryViewController.h"
#include "ui/songs/VLMusicResultViewController.h"
#include "ui/songs/VLMusicViewController.h"

namespace {

class MusicTabTest : public SongScreensFixture {
protected:
    std::shared_ptr<VLMusicViewController> open(bool liveRoom) {
        // Goes through the neighbours' factory instead of constructing the tab, so the test also
        // proves that the app's own way of making it yields the real class.
        auto made = VLNeighbours::shared().makeMusicViewController();
        auto tab = std::dynamic_pointer_cast<VLMusicViewController>(made);
        EXPECT_TRUE(tab) << "the neighbours make the real music tab";
        // Set before the push, because the number of segments and the menu buttons depend on it
        // when the view loads.
        tab->setFromLiveRoomMic(liveRoom);
        return push(tab);
    }
    // A tap on a segment of the control, as a person does it.
    void choose(VLMusicViewController& tab, long segment) {
        auto& control = *tab.segmentedControl();
        CGRect rect = control.convertRectToView(control.bounds(), window.get());
        const double width = rect.size.width / static_cast<double>(control.numberOfSegments());
        frame();
        // Aims at the middle of the segment: in a control 300 wide with three segments, segment 1
        // is tapped at 100 * 1.5 = 150 from its left edge.
        touch.tap(CGPointMake(rect.origin.x + width * (segment + 0.5), rect.origin.y + rect.size.height / 2));
        settle();
    }
    // The works must already have been made, since the controller is dereferenced without a check.
    // A controller of another class makes the reference cast throw.
    static VLPlaceholderMyOpusScreen& works(VLMusicViewController& tab) {
        return dynamic_cast<VLPlaceholderMyOpusScreen&>(*tab.myOpusViewController());
    }
};

TEST_F(MusicTabTest, eachChildIsMadeOnceAndTheWorksStopWhenLeft) {
    auto tab = open(false);
    ASSERT_EQ(tab->segmentedControl()->numberOfSegments(), 3u);
    EXPECT_TRUE(tab->leftMenuNavBtn());
    EXPECT_TRUE(tab->rightMenuNavBtn());
    auto library = tab->musicLibraryViewController();
    ASSERT_TRUE(library);
    EXPECT_FALSE(tab->myMusicViewController()) << "made on first choice only";

    // Added before the segment is chosen, so the new list finds the song as it is made.
    downloaded(kLrcSong);
    choose(*tab, 1);
    auto mySongs = tab->myMusicViewController();
    ASSERT_TRUE(mySongs);
    EXPECT_EQ(mySongs->rtype(), VLMusicResultViewController::kMySong);
    EXPECT_EQ(mySongs->dataSouceArray().size(), 1u) << "the list read my songs when chosen";
    EXPECT_TRUE(library->view()->isHidden());

    choose(*tab, 2);
    auto& opus = works(*tab);
    EXPECT_EQ(opus.reloads(), 1);
    EXPECT_TRUE(mySongs->view()->isHidden());
    EXPECT_FALSE(opus.view()->isHidden());

    choose(*tab, 0);
    choose(*tab, 1);
    // Choosing my songs the first time did not count, because the works did not exist yet. The two
    // stops come from segment 0 and then segment 1, the second while the works were already
    // hidden.
    EXPECT_EQ(opus.stops(), 2) << "the library and my songs each stop the works";
    EXPECT_EQ(tab->musicLibraryViewController(), library);
    EXPECT_EQ(tab->myMusicViewController(), mySongs);
    choose(*tab, 2);
    // The same address shows that the works screen was kept, and the reload count of 2 shows that
    // it is refreshed each time it is chosen.
    EXPECT_EQ(&works(*tab), &opus);
    EXPECT_EQ(opus.reloads(), 2);

    tab->stopOpusMedia();
    EXPECT_EQ(opus.stops(), 3);
}

TEST_F(MusicTabTest, statusBarTapReachesOnlyTheVisibleChild) {
    auto tab = open(false);
    // Visits both segments so that all three children exist, and leaves my songs visible.
    tab->setSegmentIndex(2);
    tab->setSegmentIndex(1);
    auto& opus = works(*tab);
    EXPECT_EQ(opus.reloads(), 1) << "setSegmentIndex 2 reloaded the works";

    // Only the visible child may accept the status bar tap. As in UIKit, the gesture works for one
    // scroll view at a time, so a hidden one left switched on would interfere.
    tab->setScrollToTop(true);
    EXPECT_FALSE(tab->musicLibraryViewController()->tableView()->scrollsToTop());
    EXPECT_TRUE(tab->myMusicViewController()->tableView()->scrollsToTop());
    EXPECT_FALSE(opus.scrollsToTop());

    tab->setScrollToTop(false);
    EXPECT_FALSE(tab->myMusicViewController()->tableView()->scrollsToTop());
    EXPECT_FALSE(tab->musicLibraryViewController()->tableView()->scrollsToTop());
}

TEST_F(MusicTabTest, liveRoomModeHasTwoSegmentsNoMenuButtonsAndFlagsItsChildren) {
    auto tab = open(true);
    EXPECT_EQ(tab->segmentedControl()->numberOfSegments(), 2u);
    EXPECT_FALSE(tab->leftMenuNavBtn());
    EXPECT_FALSE(tab->rightMenuNavBtn());
    // The list of my songs exists only after this choice, so its flag can be checked only now. The
    // works have no segment here and are never made.
    choose(*tab, 1);
    EXPECT_TRUE(tab->musicLibraryViewController()->isFromLiveRoomMic());
    EXPECT_TRUE(tab->myMusicViewController()->isFromLiveRoomMic());
    EXPECT_FALSE(tab->myOpusViewController());
}

TEST_F(MusicTabTest, checkingTheLibraryAsksForTheRecommendedSongsAgain) {
    auto tab = open(false);
    ASSERT_TRUE(until([&] { return asked("api", "/nvl/mobile/GetRecMusic") == 1; }));
    // Waits for the first answer as well as the request, so that the second check starts from a
    // library that has finished loading.
    ASSERT_TRUE(until([&] { return !tab->musicLibraryViewController()->hotSongArray().empty(); }));
    // Reached through the interface, the way a caller that does not know the concrete tab class
    // would do it.
    std::dynamic_pointer_cast<IVLMusicViewController>(tab)->checkMusicLibraryDataArray();
    EXPECT_TRUE(until([&] { return asked("api", "/nvl/mobile/GetRecMusic") == 2; }));
}

TEST_F(MusicTabTest, theTabScreensMiddleTabShowsTheSongTabAndRefreshesTheLibrary) {
    showShell();
    frame();
    touch.tap(*main->tabBarView()->buttons()[VLMainViewController::kMusicTab]);
    settle(0.5);
    auto tab = std::dynamic_pointer_cast<VLMusicViewController>(
        main->getViewControllerWithIndex(VLMainViewController::kMusicTab));
    ASSERT_TRUE(tab);
    EXPECT_TRUE(tab->isViewLoaded());
    EXPECT_FALSE(tab->view()->isHidden());
    ASSERT_TRUE(tab->musicLibraryViewController());
    // One request as the library loads, one more as the tab is chosen.
    EXPECT_TRUE(until([&] { return asked("api", "/nvl/mobile/GetRecMusic") == 2; }));

    auto& table = *tab->musicLibraryViewController()->tableView();
    frame();
    CGRect rect = table.convertRectToView(table.bounds(), window.get());
    const double x = rect.origin.x + rect.size.width / 2;
    // The finger goes down 300 points below the table's top and moves up in six steps of 20,
    // ending at 180. It stays down during the settle, so the fade is measured while the drag is
    // still on.
    touch.down({x, rect.origin.y + 300});
    for (int step = 1; step <= 6; ++step)
        touch.move({x, rect.origin.y + 300 - step * 20});
    settle(1.0);
    EXPECT_NEAR(main->tabBarView()->alpha(), VLMainViewController::kTabBarFadedAlpha, 0.01)
        << "faded while dragged";
    // Lifts at the last point reached, so the release adds no movement, and the bar then returns
    // to full opacity.
    touch.up({x, rect.origin.y + 180});
    settle(1.0);
    EXPECT_NEAR(main->tabBarView()->alpha(), 1, 0.01);
}

} // namespace
