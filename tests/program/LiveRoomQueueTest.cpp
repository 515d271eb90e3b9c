#include "AppStartFixture.h"

#include "app/Root/VLBaseNavigationController.h"
#include "base/model/MySongInfo.h"
#include "base/model/VLMicOrderInfo.h"
#include "devservice/content/RoadSong.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "ui/live/VLLiveRoomViewController.h"
#include "ui/songs/MySongManager.h"
#include "ui/songs/VLMusicLibraryViewController.h"
#include "ui/songs/VLMusicTableViewCell.h"
#include "ui/songs/VLMusicViewController.h"

namespace {

// The room screen and the song library as the program installs them: the
// queue button leads to the library in microphone mode, and the song picked
// there is queued with the service.
class LiveRoomQueueTest : public AppStartFixture {
protected:
    std::shared_ptr<VLMusicTableViewCell> songRow(VLMusicLibraryViewController& library, long row) {
        const NSIndexPath path{VLMusicLibraryViewController::kHotSongSection, row};
        library.tableView()->scrollToRowAtIndexPath(path, false);
        settle(0.1);
        return std::dynamic_pointer_cast<VLMusicTableViewCell>(
            library.tableView()->cellForRowAtIndexPath(path));
    }
};

TEST_F(LiveRoomQueueTest, theSongPickedThroughTheQueueButtonLeavesAsTheRoomsQueueRequest) {
    startLoggedIn();
    auto nav = VLAppDelegate::rootNavController();
    auto room = VLLiveRoomViewController::initWithRid("100");
    nav->pushViewController(room, false);
    ASSERT_TRUE(waitFor([&] { return !room->memberList().empty(); }));
    platform::TouchDriver touch;
    settle(0.5);
    touch.tap(*room->buttonBarButtons()[2]);
    touch.wait(0.5);
    std::shared_ptr<VLMusicViewController> tab;
    ASSERT_TRUE(waitFor([&] {
        tab = std::dynamic_pointer_cast<VLMusicViewController>(nav->topViewController());
        return tab != nullptr;
    }));
    auto library = tab->musicLibraryViewController();
    ASSERT_TRUE(library && library->isFromLiveRoomMic());
    long row = -1;
    ASSERT_TRUE(waitFor([&] {
        const auto& songs = library->hotSongArray();
        for (size_t i = 0; i < songs.size(); ++i)
            if (songs[i]->rid == content::RoadSong::kRid)
                row = static_cast<long>(i);
        return row >= 0;
    }));
    ASSERT_TRUE(songRow(*library, row));
    touch.tap(*songRow(*library, row)->doneButton());
    ASSERT_TRUE(waitFor([&] {
        auto song = MySongManager::defaultManager()->getMySongInfoWithRid(content::RoadSong::kRid);
        return song && song->status == MySongInfo::kStatusDownloaded;
    }));
    touch.tap(*songRow(*library, row)->doneButton());
    ASSERT_TRUE(waitFor([&] { return nav->topViewController() == room; }));
    const std::string songid = "songid=" + std::to_string(content::RoadSong::kRid);
    ASSERT_TRUE(waitFor([&] { return !requests("live_room", "cmd=opmic").empty(); }));
    auto queued = requests("live_room", "cmd=opmic");
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_NE(queued[0].target.find(songid), std::string::npos) << queued[0].target;
    ASSERT_TRUE(waitFor([&] { return !room->micInfoList().empty(); }));
    EXPECT_EQ(room->micInfoList().front()->songid, std::to_string(content::RoadSong::kRid));
    room->destroy();
    // The service may already call the user to sing: its count-down alert
    // holds itself until it is closed, which its ten seconds would do after
    // the test has ended. An alert asked for during the pop shows once it ends.
    settle(0.5);
    auto& alerts = platform::AlertStack::shared();
    while (auto alert = std::dynamic_pointer_cast<UIAlertView>(alerts.topPanel()))
        alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
}

} // namespace
