/*
 * Shows the collections screen over works that look as if an earlier run had collected them.
 * collect() writes the database rows, media files and cached pictures and then reloads the shared
 * store; showCollections() must come after it, since the screen reads that store. The playing
 * scene also puts in a sound device that moves by hand, and play() drives it together with the run
 * loop's virtual clock, so the shown play time does not depend on the machine's speed.
 */
#include "CollectionScenes.h"

#include "app/Base/BaseViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "base/Tools/VLFileManager.h"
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
#include "platform/ui/UIWindow.h"
#include "ui/Common/Category/UINavigationBar+CustomImage.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/works/VLCollectionManager.h"
#include "ui/works/VLCollectionViewController.h"
#include "ui/works/VLInlineWorkPlayer.h"

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Frames in one step of the sound device. At 44100 frames a second this is about 23.2 ms, and
// play() moves the clock by the same amount, which keeps sound and time together.
constexpr int kPeriod = 1024;

// One row to stage. The wid must be a decimal number, as collect() also turns it into a number for
// the picture. The progress runs from 0 to 1. The downloading flag is not written to the database
// but set on the store's object, and fileOnDisk is separate from progress so that a whole work can
// lack its file.
struct SceneWork {
    const char* wid;
    const char* title;
    const char* artist;
    bool video;
    double progress;
    bool downloading;
    bool fileOnDisk;
};

std::string pictureAddress(const std::string& wid) {
    return "http://image.lyrano.test/pic/collected-" + wid + ".jpg";
}

// The works as an earlier run left them, with their pictures in the image cache.
void collect(const std::vector<SceneWork>& works) {
    // Old rows go first, so the table holds exactly the given works.
    auto table = VLCollectionDBManager::sharedManager();
    for (const auto& row : table->getCollectionList())
        table->deleteCollectionInfo(row->wid.value_or(""));
    const std::string folder = VLFileManager::getPathWithType(8);
    // Media files left by another scene would make a work that should lack its file look complete,
    // so the folder is emptied too. Removing a folder that does not exist is no error.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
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
        // Each work gets a date one lower than the work before it (1500000000, 1499999999, and so
        // on), so newest first is the same order as the list.
        info.createDate = created--;
        VLCollectionDBManager::sharedManager()->insertCollectionInfo(info);
        if (work.fileOnDisk) {
            std::string error;
            content::WorkMediaWriter::writeTune(folder + "/" + *info.fileName, 75, 440, error);
        }
        // The wid as a number makes the picture differ from work to work. std::stoul throws on a
        // wid that does not start with a number.
        std::string bytes =
            content::PictureWriter::jpeg(120, 120, static_cast<uint32_t>(std::stoul(work.wid)));
        // Stored under the same address as the row's imageUrl, so the screen finds the picture in
        // the cache and needs no network.
        platform::WebImageCache::sharedImageCache().storeImage(platform::WebImageCoder::decode(bytes), bytes,
                                                               *info.imageUrl, true, false);
    }
    // The reload must follow the inserts, to see the new rows, and come before the loop below,
    // which marks the store's own objects as downloading. Works are matched by wid; a held row
    // without one matches nothing.
    auto& store = *VLCollectionManager::defaultManager();
    store.reloadForTesting();
    for (const SceneWork& work : works)
        for (const auto& held : *store.collectionArray())
            if (held->wid == work.wid)
                held->isDownLoading = work.downloading;
}

std::shared_ptr<VLCollectionViewController> showCollections(UIWindow& window) {
    VLAlertViewPresenter::install();
    installNavigationBarCustomImage();
    auto screen = std::make_shared<VLCollectionViewController>();
    auto nav = std::make_shared<VLBaseNavigationController>(std::make_shared<BaseViewController>());
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    nav->pushViewController(screen, false);
    return screen;
}

// The clock and a stepped sound device together, one period at a time.
void play(platform::VirtualAudioDevice& device, double seconds) {
    // Holds only while the run loop runs on a VirtualClock; with another clock this cast would be
    // undefined behaviour.
    auto& clock = static_cast<platform::VirtualClock&>(platform::RunLoop::main().clock());
    // Whole periods alone are played and the rest is dropped: 2.2 s is 97020 frames, or 94.7
    // periods, so 94 steps run and about 2.18 s pass.
    for (int i = 0; i < static_cast<int>(seconds * 44100 / kPeriod); ++i) {
        clock.advance(double(kPeriod) / 44100);
        // The clock moves on even while the device stands still, so timers go on. Callbacks run
        // after the step and see both the new time and the new sound.
        if (device.isRunning())
            device.step(kPeriod);
        platform::RunLoop::main().runPending();
    }
}

void buildStates(UIWindow& window) {
    collect({{"6101", "月亮代表我的心", "夏夜 Summer", false, 1, false, true},
             {"6102", "Moon River 月光河", "Lyra", true, 0.45, true, false},
             {"6103", "小幸运", "Bo", false, 0.3, false, false},
             {"6104", "后来 (Live)", "一个名字特别特别长的歌手", false, 1, false, false},
             {"6105", "稻香", "Fay", true, 1, false, true}});
    showCollections(window);
}

// The stepped device is set before the work is started, so that the player opens this one.
// Playback then advances through the steps play() makes.
void buildTipAndPlaying(UIWindow& window) {
    platform::VirtualAudioDevice::Options options;
    options.mode = platform::VirtualAudioDevice::Mode::Step;
    options.periodFrames = kPeriod;
    auto device = std::make_shared<platform::VirtualAudioDevice>(options);
    platform::AudioOutputEngine::shared().setDevice(device);
    collect(
        {{"6201", "晴天", "Dee", false, 1, false, true}, {"6202", "Blue Sky", "Eli", false, 1, false, true}});
    auto screen = showCollections(window);
    screen->playOpusAtIndex(0);
    // The player is made and opens its file while the loop runs, so the pointer may still be null
    // at first. A duration above 0 tells that the file is open; stepping the sound earlier would
    // use up the 2.2 s on nothing.
    platform::RunLoop::main().runUntil(
        [&] {
            auto player = screen->inlinePlayer().player();
            return player && player->GetDuration() > 0;
        },
        30);
    play(*device, 2.2);
}

} // namespace

// Builders are listed, not run. Each one calls collect() anew, so the scenes can be made in either
// order.
std::vector<ScreenshotScenes::Scene> collectionScenes() {
    return {{"collections-states",
             "the collections: a whole work, a download running at 45 %, one stopped at 30 %, a whole "
             "work whose file is gone (bar at 0) and a whole video work",
             buildStates},
            {"collections-tip-playing",
             "a collection of two with the tip row under it, the first work playing under its row with "
             "its times and slider",
             buildTipAndPlaying}};
}
