/*
 * Walks one user through the live tab in a single test: a guest enters a room that is being sung
 * in, finds it in the recent list, then logs in and creates a room. The steps depend on each
 * other, since the recent row exists because of the first visit and the last menu tap opens the
 * room the form created. SetUp supplies a picture for the form's picker, and a virtual audio
 * device stands in for the speakers.
 */
#include "LiveIndexFixture.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/media/LiveStreamPlayer.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/PictureGridView.h"
#include "platform/ui/UIImagePickerController.h"
#include "ui/live/VLCommonRoomViewController.h"
#include "ui/live/VLNotRegisterRoomViewController.h"
#include "ui/live/VLRecentlyRoomTableViewCell.h"
#include "ui/live/VLRegisterRoomViewController.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using platform::LiveStreamPlayer;

class LiveIndexRoadTest : public LiveIndexFixture {
protected:
    void SetUp() override {
        LiveIndexFixture::SetUp();
        UIImagePickerController::setCameraForTesting(nullptr);
        pictures = m_home.path() + "/Pictures";
        std::filesystem::create_directories(pictures);
        // The picture is drawn here rather than shipped as a fixture, so the picker's grid has a
        // cell 0 to tap. The image context must still be open when the image is taken from it, and
        // is ended only after that.
        UIGraphicsBeginImageContextWithOptions({40, 40}, true, 1);
        UIGraphicsGetCurrentContext()->setFillColor(UIColor::greenColor());
        UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, 40, 40));
        auto png = UIImagePNGRepresentation(UIGraphicsGetImageFromCurrentImageContext());
        UIGraphicsEndImageContext();
        std::ofstream(pictures + "/me.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        // The environment belongs to the whole process, so TearDown has to unset this again or
        // later tests would see a folder of this test's home.
        setenv("LYRANO_PICTURES", pictures.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("LYRANO_PICTURES");
        platform::AudioOutputEngine::shared().resetForTesting();
        LiveIndexFixture::TearDown();
    }
    // Searches depth first, testing the view itself before its subviews, and returns the first
    // grid met. A null result means that no view in the whole tree is a grid.
    static platform::PictureGridView* findGrid(UIView& view) {
        if (auto* grid = dynamic_cast<platform::PictureGridView*>(&view))
            return grid;
        for (const auto& sub : view.subviews())
            if (auto* grid = findGrid(*sub))
                return grid;
        return nullptr;
    }

    std::string pictures;
};

// A new user, logged out, comes to a singing room from the live tab, finds
// it among the recent rooms, then logs in and opens a room of their own.
TEST_F(LiveIndexRoadTest, fromTheLiveTabIntoARoomAndThenIntoOnesOwn) {
    auto device = std::make_shared<platform::VirtualAudioDevice>(platform::VirtualAudioDevice::Options{});
    platform::AudioOutputEngine::shared().setDevice(device);
    // Singing starts before the tab opens, so room 100 already has a stream when the guest enters
    // and the wait for Playing below can end.
    auto singer = sing(startTurn("20001"));
    ASSERT_EQ(singer->failure, "");

    openLiveTab();
    auto first = gridRow(0);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->leftRoomView()->roomInfo()->rid, "100");
    tap(*first->leftRoomView());
    auto room = enteredRoom();
    ASSERT_TRUE(room);
    EXPECT_TRUE(LoginManager::defaultManager().isAnonyUser()) << "entered through a guest account";
    // Playback depends on the singer as well as on the player, so a timeout prints the singer's
    // failure text.
    ASSERT_TRUE(runUntil([&] {
        return room->rtmpPlayer() &&
               room->rtmpPlayer()->playbackState() == LiveStreamPlayer::PlaybackState::Playing;
    })) << singer->failure;
    leaveRoom();
    singer->stop();

    tapMenu(1);
    auto recent = topAs<VLCommonRoomViewController>();
    ASSERT_TRUE(recent);
    frame();
    auto row = std::dynamic_pointer_cast<VLRecentlyRoomTableViewCell>(
        recent->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->serialNumLabel()->text(), "房间号 100");
    EXPECT_EQ(row->timeLabel()->text(), "刚刚");
    tapBack(*recent);
    ASSERT_EQ(top(), side);

    // Logged in as a user of wealth level 5 without a room.
    logInAs("20012");
    postLoginChanged();
    tapMenu(2);
    ASSERT_TRUE(until([&] { return topAs<VLNotRegisterRoomViewController>() != nullptr; }));
    settle(0.5);
    tap(*topAs<VLNotRegisterRoomViewController>()->registerButton());
    auto form = topAs<VLRegisterRoomViewController>();
    ASSERT_TRUE(form);
    tap(*form->roomNameField());
    touch.type("我的小屋");
    tap(*form->roomPicBtn());
    tap(*form->pictureSheet()->buttonAtIndex(form->pictureSheet()->firstOtherButtonIndex()));
    settle(0.6);
    auto picker = std::dynamic_pointer_cast<UIImagePickerController>(nav->presentedViewController());
    ASSERT_TRUE(picker);
    platform::Compositor::shared().renderFrameNow();
    auto* grid = findGrid(*picker->topViewController()->view());
    ASSERT_TRUE(grid);
    // The cell's rectangle is in the grid's coordinates while the touch needs the window's;
    // converting to a null view gives the latter.
    CGRect cell = grid->convertRectToView(grid->cellRect(0), nullptr);
    touch.tap({CGRectGetMidX(cell), CGRectGetMidY(cell)});
    settle(0.6);
    tap(*picker->navigationBar()->rightView());
    settle(0.6);
    frame();
    touch.tap(*form->navBar()->rightView());
    auto mine = enteredRoom();
    ASSERT_TRUE(mine);
    // The two left are the side screen and the new room, which is why leaving the room lands on
    // the side screen directly.
    EXPECT_EQ(nav->viewControllers().size(), 2u) << "the form and the level screen are gone";
    const std::string rid = mine->rid();
    leaveRoom();
    ASSERT_EQ(top(), side);

    // The same menu entry that led to the level screen now has a room to open, so no form comes in
    // between.
    tapMenu(2);
    auto again = enteredRoom();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rid(), rid);
    leaveRoom();
}

} // namespace
