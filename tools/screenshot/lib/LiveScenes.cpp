#include "LiveScenes.h"

#include "devservice/content/PictureWriter.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/live/VLLiveRoomBottomControlBar.h"
#include "ui/live/VLLiveRoomTopControlBar.h"
#include "ui/live/VLLiveRoomViewController.h"

#include <nlohmann/json.hpp>

namespace {

const char* const kPhoto = "http://image.lyrano.test/head/live-singer.jpg";
const char* const kPictures[] = {"http://image.lyrano.test/live/singer-0.jpg",
                                 "http://image.lyrano.test/live/singer-1.jpg"};

// The room as the service describes it while 夏夜 sings: names and pictures
// URL-encoded once, as every enter reply carries them.
nlohmann::json enterReply() {
    return {{"status", 1},
            {"roomname", "%E6%98%9F%E6%B2%B3%E5%94%B1%E5%90%A7%20%C2%B7%20%E5%A4%9C%E6%9B%B2"},
            {"msg", "%E6%AC%A2%E8%BF%8E%E6%9D%A5%E5%88%B0%E6%98%9F%E6%B2%B3%E5%94%B1%E5%90%A7"},
            {"time_on_mic", 300},
            {"fav", 1},
            {"micinfo",
             {{"user",
               {{"uid", 20001},
                {"nickname", "%E5%A4%8F%E5%A4%9C"},
                {"photo", "http%3A%2F%2Fimage.lyrano.test%2Fhead%2Flive-singer.jpg"},
                {"chatid", 20001}}},
              {"songid", "7"},
              {"songname", "%E6%99%9A%E9%A3%8E%E8%BD%BB%E5%94%B1%20Moon%20Over%20Harbor"},
              {"idx", 0},
              {"pic0", "http%3A%2F%2Fimage.lyrano.test%2Flive%2Fsinger-0.jpg"},
              {"pic1", "http%3A%2F%2Fimage.lyrano.test%2Flive%2Fsinger-1.jpg"}}}};
}

// A room screen whose enter reply comes from the scene instead of the service.
class SceneRoom : public VLLiveRoomViewController {
public:
    SceneRoom() : VLLiveRoomViewController("8866") {}
    void fetchEnterRoom() override { enterSucceeded(enterReply()); }
    void connectChatSocket() override {}
};

void storePicture(const std::string& address, int width, int height, uint32_t seed) {
    std::string bytes = content::PictureWriter::jpeg(width, height, seed);
    platform::WebImageCache::sharedImageCache().storeImage(platform::WebImageCoder::decode(bytes), bytes,
                                                           address, true, false);
}

// The room entered in a navigation stack as the app holds it, its bars and
// time label at rest rather than part way through a fade.
std::shared_ptr<SceneRoom> enteredRoom(UIWindow& window) {
    storePicture(kPhoto, 120, 120, 11);
    storePicture(kPictures[0], 640, 480, 5);
    storePicture(kPictures[1], 640, 480, 9);
    auto room = std::make_shared<SceneRoom>();
    auto nav = std::make_shared<UINavigationController>(room);
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    room->view();
    room->showControlBarWithAnimate(false);
    return room;
}

void settle(const std::shared_ptr<SceneRoom>& room) {
    room->topBar()->layer()->removeAllAnimations();
    room->bottomBar()->layer()->removeAllAnimations();
    room->timeImageLabel()->layer()->removeAllAnimations();
}

void buildRoomHeader(UIWindow& window) {
    settle(enteredRoom(window));
}

void buildRoomTime(UIWindow& window) {
    auto room = enteredRoom(window);
    room->hideControlBarWithAnimate(false);
    room->timeImageLabel()->setHidden(false);
    room->timeImageLabel()->setTitle(VLLiveRoomViewController::convertSecondToString(122));
    settle(room);
}

void buildRoomGiveMic(UIWindow& window) {
    auto room = enteredRoom(window);
    room->bottomBar()->updateFocusBtnTitle("放麦", UIControlStateNormal);
    settle(room);
}

void buildRoomCallToSing(UIWindow& window) {
    auto room = enteredRoom(window);
    room->hideControlBarWithAnimate(false);
    settle(room);
    room->notifyUserUpMicOn();
}

} // namespace

std::vector<ScreenshotScenes::Scene> liveScenes() {
    return {
        {"live-room", "the live room's header over a singer's picture with both bars shown", buildRoomHeader},
        {"live-room-time", "the live room's header with the bars hidden and the turn's time left",
         buildRoomTime},
        {"live-room-give-mic", "the live room's bottom bar titled 放麦 for the singer on the microphone",
         buildRoomGiveMic},
        {"live-room-call-to-sing", "the live room asking the user to sing within ten seconds",
         buildRoomCallToSing},
    };
}
