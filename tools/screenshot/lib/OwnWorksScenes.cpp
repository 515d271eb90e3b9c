/*
 * Sets up the user's saved takes and collected works on disk, in the local tables and in the image
 * cache, then shows their list screens without the app shell or a service. Each builder stores its
 * rows first, has the manager reload, and only then creates the screen. Where something plays, a
 * stepped sound device is installed before the screen, and virtual clock and device are moved
 * forward together, so a picture lands on the same playing time in each run. The share scene only
 * advances the clock.
 */
#include "OwnWorksScenes.h"

#include "app/Base/BaseViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "base/Tools/VLFileManager.h"
#include "base/account/LoginManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MySongDBManager.h"
#include "base/db/VLCollectionDBManager.h"
#include "devservice/content/PictureWriter.h"
#include "devservice/content/WorkMediaWriter.h"
#include "media/Core/MediaInterface/CMediaOnlinePlay.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Category/UINavigationBar+CustomImage.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/works/MyOpusManager.h"
#include "ui/works/MyOpusTableViewCell.h"
#include "ui/works/MyOpusViewController.h"
#include "ui/works/VLCollectionManager.h"
#include "ui/works/VLCollectionViewController.h"
#include "ui/works/VLInlineWorkPlayer.h"

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Frames per step of the sound device: 1024 at 44100 per second is about 23.2 milliseconds.
constexpr int kOwnWorksPeriod = 1024;

// Progress, downloading and fileOnDisk are set independently, so a row can be complete and yet
// have no file. The wid must be a decimal number in text form, because collect turns it into the
// seed of the cover picture.
struct SceneWork {
    const char* wid;
    const char* title;
    const char* artist;
    bool video;
    double progress;
    bool downloading;
    bool fileOnDisk;
};

// Serves as the key in the image cache as well as the row's address; collect stores a picture
// under it, so the cover need not be fetched.
std::string pictureAddress(const std::string& wid) {
    return "http://image.lyrano.test/pic/collected-" + wid + ".jpg";
}

// The works as an earlier run left them, with their pictures in the image cache.
void collect(const std::vector<SceneWork>& works) {
    auto table = VLCollectionDBManager::sharedManager();
    for (const auto& row : table->getCollectionList())
        table->deleteCollectionInfo(row->wid.value_or(""));
    const std::string folder = VLFileManager::getPathWithType(8);
    // The whole folder goes, so a work marked as having no file can't find one that an earlier
    // scene wrote.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Goes down by one second per work: the first gets 1500000000, the second 1499999999. Sorted
    // newest first, the rows keep the order in which the scene lists them.
    double created = 1500000000;
    for (const SceneWork& work : works) {
        VLCollectionInfo info;
        info.wid = work.wid;
        info.title = work.title;
        info.artist = work.artist;
        info.imageUrl = pictureAddress(work.wid);
        info.sourceUrl = "http://media.lyrano.test/works/" + std::string(work.wid) + ".m4a";
        info.isVideo = work.video;
        info.fileName = std::string(work.wid) + (work.video ? ".mp4" : ".aac");
        info.downloadProgress = work.progress;
        info.createDate = created--;
        VLCollectionDBManager::sharedManager()->insertCollectionInfo(info);
        // Only these works get a media file, written under the very name the row carries, so the
        // screen finds it in the folder.
        if (work.fileOnDisk) {
            std::string error;
            content::WorkMediaWriter::writeTune(folder + "/" + *info.fileName, 75, 440, error);
        }
        // The number in the wid picks the picture, which gives each work its own cover and the
        // same one on every run.
        std::string bytes =
            content::PictureWriter::jpeg(120, 120, static_cast<uint32_t>(std::stoul(work.wid)));
        platform::WebImageCache::sharedImageCache().storeImage(platform::WebImageCoder::decode(bytes), bytes,
                                                               *info.imageUrl, true, false);
    }
    auto& store = *VLCollectionManager::defaultManager();
    // The manager must read the table again after the rows are in, and before the loop below,
    // which marks the objects it now holds.
    store.reloadForTesting();
    // The download mark is set on the manager's own objects and not on the inserted rows. Works
    // are matched by wid, so the order of the manager's list does not matter.
    for (const SceneWork& work : works)
        for (const auto& held : *store.collectionArray())
            if (held->wid == work.wid)
                held->isDownLoading = work.downloading;
}

std::shared_ptr<VLCollectionViewController> showCollections(UIWindow& window) {
    VLAlertViewPresenter::install();
    installNavigationBarCustomImage();
    auto screen = std::make_shared<VLCollectionViewController>();
    // An empty controller lies at the bottom of the stack, so the collections appear as a pushed
    // screen and not as the root.
    auto nav = std::make_shared<VLBaseNavigationController>(std::make_shared<BaseViewController>());
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    nav->pushViewController(screen, false);
    return screen;
}

// The clock and a stepped sound device together, one period at a time.
void playOwnWorks(platform::VirtualAudioDevice& device, double seconds) {
    // The cast is unchecked: the main run loop must already be running on a virtual clock when
    // this is called.
    auto& clock = static_cast<platform::VirtualClock&>(platform::RunLoop::main().clock());
    // Only whole periods are played. For 2.2 seconds, 2.2 * 44100 / 1024 is 94.7, so 94 steps are
    // made and about 2.18 seconds pass.
    for (int i = 0; i < static_cast<int>(seconds * 44100 / kOwnWorksPeriod); ++i) {
        clock.advance(double(kOwnWorksPeriod) / 44100);
        // Time goes on even while the device is stopped, so timers still fire. Pending work runs
        // after each period, which lets the player and the slider follow in small steps.
        if (device.isRunning())
            device.step(kOwnWorksPeriod);
        platform::RunLoop::main().runPending();
    }
}

// In step mode sound moves only when step() is called. The device has to be in the shared engine
// before anything plays, and the caller keeps the returned pointer to drive it.
std::shared_ptr<platform::VirtualAudioDevice> steppedDevice() {
    platform::VirtualAudioDevice::Options options;
    options.mode = platform::VirtualAudioDevice::Mode::Step;
    options.periodFrames = kOwnWorksPeriod;
    auto device = std::make_shared<platform::VirtualAudioDevice>(options);
    platform::AudioOutputEngine::shared().setDevice(device);
    return device;
}

// Plays until the screen's player knows its length, then a little more.
template <class Screen>
void playALittle(Screen& screen, platform::VirtualAudioDevice& device, double seconds) {
    // Opening the file takes time, and until then the player may be null or report no length.
    // Without this wait the steps below could pass before playback begins. After 30 seconds the
    // scene goes on regardless.
    platform::RunLoop::main().runUntil(
        [&] {
            auto player = screen.inlinePlayer().player();
            return player && player->GetDuration() > 0;
        },
        30);
    playOwnWorks(device, seconds);
}

// One row of my works. A rid of 0 is used for the free-singing take, and a kid other than 0 only
// for the take that is already uploaded.
struct SceneTake {
    const char* id;
    const char* name;
    int64_t rid;
    bool video;
    int32_t state;
    int64_t kid;
    double recordDate;
};

// The logged-in user's saved takes, each with a short file in the saved-works folder.
void saveTakes(const std::vector<SceneTake>& takes) {
    // The login data comes first, since each take is stored under this uid.
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = "10001";
    info.sid = "scene-session";
    info.nickName = "夏夜 Summer";
    DBManagerFactory::getMySongDBManager()->clearMyOpusTable();
    auto& store = *MyOpusManager::defaultManager();
    // Reloaded after the table was cleared, so the manager drops the takes it held from an earlier
    // scene before new ones are added.
    store.reloadForTesting();
    const std::string folder = VLFileManager::getPathWithType(10);
    std::filesystem::create_directories(folder);
    for (const SceneTake& take : takes) {
        auto opus = std::make_shared<MyOpusInfo>();
        opus->recodeID = take.id;
        opus->name = take.name;
        opus->rid = take.rid;
        opus->is_video = take.video;
        opus->eumLocalState = take.state;
        opus->kid = take.kid;
        opus->recordDate = take.recordDate;
        opus->uiPoints = 86;
        opus->uiDuration = 75000;
        opus->uid = info.uid;
        // Name and content follow the same flag: a video take is an .mp4 written as a movie, any
        // other an .m4a written as a tune.
        opus->strLocalPath = folder + "/" + take.id + (take.video ? ".mp4" : ".m4a");
        std::string error;
        if (take.video)
            content::WorkMediaWriter::writeMovie(*opus->strLocalPath, 4, error);
        else
            content::WorkMediaWriter::writeTune(*opus->strLocalPath, 75, 523, error);
        store.updateMyOpus(opus);
    }
}

std::shared_ptr<MyOpusViewController> showMyWorks(UIWindow& window) {
    // The record dates fall from row to row, so newest first keeps this order. The builders count
    // on it: row 0 is the uploaded audio take and row 1 the video take.
    saveTakes({{"scene-a", "月亮代表我的心", 1001, false, MyOpusInfo::kLocalStateUploaded, 5001, 1419000004},
               {"scene-v", "Moon River 月光河", 1004, true, MyOpusInfo::kLocalStateSaved, 0, 1419000003},
               {"scene-f", "清唱 A Cappella", 0, false, MyOpusInfo::kLocalStateSaved, 0, 1419000002},
               {"scene-b", "后来 (Live)", 1002, false, MyOpusInfo::kLocalStateUploading, 0, 1418000001}});
    VLAlertViewPresenter::install();
    installNavigationBarCustomImage();
    auto screen = std::make_shared<MyOpusViewController>();
    auto nav = std::make_shared<VLBaseNavigationController>(screen);
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    screen->reloadMySongTableData();
    return screen;
}

void buildMyWorksAudio(UIWindow& window) {
    auto device = steppedDevice();
    auto screen = showMyWorks(window);
    // Calls the table's delegate method directly, as a tap on the first row would, which opens the
    // player under that row.
    screen->didSelectRowAtIndexPath(*screen->tableView(), {0, 0});
    playALittle(*screen, *device, 2.2);
}

void buildMyWorksVideo(UIWindow& window) {
    auto device = steppedDevice();
    auto screen = showMyWorks(window);
    screen->didSelectRowAtIndexPath(*screen->tableView(), {0, 1});
    playALittle(*screen, *device, 1.2);
}

void buildMyWorksShare(UIWindow& window) {
    auto screen = showMyWorks(window);
    // Cells exist only after layout. Without these two calls the table could return no cell for
    // the row, and the button could not be pressed.
    window.layoutIfNeeded();
    screen->tableView()->layoutIfNeeded();
    auto cell = screen->tableView()->cellForRowAtIndexPath({0, 0});
    // If the row is missing or of another cell type, no button is pressed and the scene shows the
    // list without its sheet.
    if (auto opus = std::dynamic_pointer_cast<MyOpusTableViewCell>(cell))
        opus->doneButton()->sendActionsForControlEvents(UIControlEventTouchUpInside, nullptr);
    // No sound device is involved here; the clock alone moves 0.6 seconds so that the sheet can
    // slide in.
    static_cast<platform::VirtualClock&>(platform::RunLoop::main().clock()).advance(0.6);
}

// Each row stands for one state: 6102 at 0.45 is still downloading, 6103 at 0.3 has stopped, and
// 6104 claims progress 1 although no file was written. Nothing plays, so no sound device is set
// up.
void buildStates(UIWindow& window) {
    collect({{"6101", "月亮代表我的心", "夏夜 Summer", false, 1, false, true},
             {"6102", "Moon River 月光河", "Lyra", true, 0.45, true, false},
             {"6103", "小幸运", "Bo", false, 0.3, false, false},
             {"6104", "后来 (Live)", "一个名字特别特别长的歌手", false, 1, false, false},
             {"6105", "稻香", "Fay", true, 1, false, true}});
    showCollections(window);
}

void buildTipAndPlaying(UIWindow& window) {
    auto device = steppedDevice();
    collect(
        {{"6201", "晴天", "Dee", false, 1, false, true}, {"6202", "Blue Sky", "Eli", false, 1, false, true}});
    auto screen = showCollections(window);
    // Index 0 is work 6201, the newer of the two; its file was written by collect, so it can play
    // from disk.
    screen->playOpusAtIndex(0);
    playALittle(*screen, *device, 2.2);
}

} // namespace

std::vector<ScreenshotScenes::Scene> ownWorksScenes() {
    return {{"my-works-audio",
             "my works newest first, the uploaded audio take playing under its row: times, slider and the "
             "pause picture; a video take, a free-singing take without a score, an unfinished upload",
             buildMyWorksAudio},
            {"my-works-video", "my works with the video take's frames in the square area under its row",
             buildMyWorksVideo},
            {"my-works-share", "the share sheet of an uploaded take over my works", buildMyWorksShare},
            {"collections-states",
             "the collections: a whole work, a download running at 45 %, one stopped at 30 %, a whole "
             "work whose file is gone (bar at 0) and a whole video work",
             buildStates},
            {"collections-tip-playing",
             "a collection of two with the tip row under it, the first work playing under its row with "
             "its times and slider",
             buildTipAndPlaying}};
}
