#include "SingScenes.h"

#include "base/Tools/VLFileManager.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/MySongInfo.h"
#include "devservice/content/AccompanimentWriter.h"
#include "devservice/content/LyricContainerWriter.h"
#include "devservice/content/PictureWriter.h"
#include "devservice/content/RoadSong.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/MediaInterface/CMediaRecord.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/SyntheticCameraSource.h"
#include "platform/media/VideoCamera.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "ui/sing/VLSingViewController.h"
#include "ui/sing/VLTurningAideView.h"
#include "ui/songs/DownloadRequestManager.h"
#include "ui/songs/MySongManager.h"

#include <filesystem>
#include <fstream>

namespace {

constexpr int kPeriod = 1024;

std::string scratchFolder() {
    const std::string folder = (std::filesystem::temp_directory_path() / "lyrano-sing-scenes").string();
    std::filesystem::create_directories(folder);
    return folder;
}

std::string writeOnce(const std::string& path, const std::function<void(const std::string&)>& write) {
    if (!std::filesystem::exists(path))
        write(path);
    return path;
}

std::string toneFile(const std::string& name, double frequency) {
    return writeOnce(scratchFolder() + "/" + name, [frequency](const std::string& path) {
        content::AccompanimentWriter::Spec tone;
        tone.seconds = content::RoadSong::kSeconds;
        tone.frequency = frequency;
        std::string error;
        content::AccompanimentWriter::write(path, content::AccompanimentWriter::Format::Wav, tone, error);
    });
}

// The road song as a downloaded song: its files in a scratch folder, its
// lyric where the sing screen reads it and its artist picture in the
// web-image cache.
std::shared_ptr<MySongInfo> roadSong(bool withOriginal) {
    MySongManager::installInCacheManagerFactory();
    DownloadRequestManager::installInCacheManagerFactory();
    const int64_t rid = content::RoadSong::kRid;
    // The scene's own record stands for the song, whatever an earlier run kept.
    MySongManager::defaultManager()->deleteMySongById(rid);
    auto song = std::make_shared<MySongInfo>();
    song->rid = rid;
    song->name = content::RoadSong::kName;
    song->artist = content::RoadSong::kArtist;
    song->status = MySongInfo::kStatusDownloaded;
    song->isPCLyric = true;
    song->acSongPath = toneFile("ac_1007.wav", 440);
    song->orSongPath = withOriginal ? toneFile("or_1007.wav", 660) : scratchFolder() + "/or_missing.wav";
    const auto lyric = content::KdtxWriter::Write(content::RoadSong::Body());
    std::ofstream(VLFileManager::getPathWithType(7) + "/ac_1007.lrc", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(lyric.data()), static_cast<std::streamsize>(lyric.size()));
    const std::string picture =
        content::PictureWriter::jpeg(640, 960, content::PictureWriter::seedOf("星河"));
    platform::WebImageCache::sharedImageCache().storeImage(
        UIImage::imageWithData(reinterpret_cast<const uint8_t*>(picture.data()), picture.size()), picture,
        "ArtistImage_1007");
    return song;
}

std::shared_ptr<platform::VirtualAudioDevice> steppedDevice() {
    // The microphone sings the road song's take.
    const std::string mic = writeOnce(scratchFolder() + "/sung_1007.wav", [](const std::string& path) {
        std::string error;
        content::RoadSong::WriteTake(path, error);
    });
    platform::VirtualAudioDevice::Options options;
    options.mode = platform::VirtualAudioDevice::Mode::Step;
    options.periodFrames = kPeriod;
    options.micWavPath = mic;
    auto device = std::make_shared<platform::VirtualAudioDevice>(options);
    platform::AudioOutputEngine::shared().setDevice(device);
    return device;
}

// Presents the sing screen as its openers do and lets its take start.
std::shared_ptr<VLSingViewController> presentSingScreen(UIWindow& window, std::shared_ptr<MySongInfo> song,
                                                        bool video) {
    auto root = std::make_shared<UIViewController>();
    window.setRootViewController(root);
    auto screen = VLSingViewController::initWithSongInfo(std::move(song));
    screen->setIsVideo(video);
    root->presentViewController(std::make_shared<UINavigationController>(screen), false);
    platform::RunLoop::main().runUntil(
        [] {
            auto recorder = CMediaModelFactory::GetInstance().GetRecord().lock();
            return !recorder || recorder->GetStatus() != 0;
        },
        10);
    return screen;
}

// The clock and the sound device together, one period at a time.
void sing(platform::VirtualAudioDevice& device, double seconds,
          platform::SyntheticCameraSource* camera = nullptr) {
    auto& clock = static_cast<platform::VirtualClock&>(platform::RunLoop::main().clock());
    const int periods = static_cast<int>(seconds * 44100 / kPeriod);
    for (int i = 0; i < periods; ++i) {
        clock.advance(double(kPeriod) / 44100);
        if (device.isRunning())
            device.step(kPeriod);
        if (camera && i % 3 == 0)
            camera->step(1);
    }
}

void buildRoadSongAt20(UIWindow& window) {
    auto song = roadSong(true);
    auto device = steppedDevice();
    presentSingScreen(window, song, false);
    sing(*device, 20);
}

void buildFreeSinging(UIWindow& window) {
    auto device = steppedDevice();
    presentSingScreen(window, nullptr, false);
    sing(*device, 3.5);
}

void buildVideoWaiting(UIWindow& window) {
    auto song = roadSong(true);
    auto device = steppedDevice();
    static auto camera = std::make_shared<platform::SyntheticCameraSource>(
        platform::SyntheticCameraSource::Options{true, std::nullopt});
    platform::VideoCamera::setSourceMaker([] { return camera; });
    presentSingScreen(window, song, true);
    sing(*device, 1.2, camera.get());
}

void buildDownloadOverlay(UIWindow& window) {
    // The accompaniment is not on disk yet: the screen asks for it at once.
    auto song = roadSong(true);
    song->acSongPath = scratchFolder() + "/ac_not_yet.wav";
    song->status = MySongInfo::kStatusNone;
    presentSingScreen(window, song, false);
    NSNotificationCenter::defaultCenter().postNotificationName(
        DownloadRequestManager::kAccompanySongProgress, nullptr,
        {{DownloadRequestManager::kRidKey, song->rid}, {DownloadRequestManager::kProgressKey, 0.45f}});
}

void buildOriginalBar(UIWindow& window) {
    auto song = roadSong(false);
    auto device = steppedDevice();
    presentSingScreen(window, song, false);
    sing(*device, 6);
    // The original vocal on its way, at 60 %.
    NSNotificationCenter::defaultCenter().postNotificationName(
        DownloadRequestManager::kOriginalSongProgress, nullptr,
        {{DownloadRequestManager::kRidKey, song->rid}, {DownloadRequestManager::kProgressKey, 0.6f}});
}

// The take the panel shows: a song, the accompaniment a little up, the voice
// down, the second echo preset.
void songTake() {
    CRecordTask& task = CRecordTask::GetInstance();
    task.SetSongPaths("ac_1007.mp3", "or_1007.mp3");
    task.SetAccompanyVolume(0.7f);
    task.SetSingVolume(0.4f);
    task.SetEchoType(2);
    task.SetVoiceOffset(0);
}

void addSingBackground(UIWindow& window) {
    auto background = std::make_shared<UIImageView>(window.bounds());
    background->setImage(imageFromCacheWithName("s_clearSingBackground"));
    background->setContentMode(UIViewContentMode::ScaleAspectFill);
    window.addSubview(background);
}

void buildTuningPanel(UIWindow& window, bool needHeadSet) {
    songTake();
    addSingBackground(window);
    window.addSubview(VLTurningAideView::initWithNeedHeadSet(needHeadSet));
}

} // namespace

std::vector<ScreenshotScenes::Scene> singScenes() {
    return {
        {"sing-road-song",
         "the sing screen 20 s into the road song: artist picture, full-screen lyric, pitch band",
         buildRoadSongAt20},
        {"sing-free", "the sing screen singing freely: disc and level meter, the retake button",
         buildFreeSinging},
        {"sing-video-waiting",
         "a video take's waiting step: camera picture, start button and the filter strip", buildVideoWaiting},
        {"sing-download", "the sing screen downloading its song's accompaniment under the overlay",
         buildDownloadOverlay},
        {"sing-original-bar", "the original vocal downloading in the bar over its button", buildOriginalBar},
        {"tuning-panel",
         "the sing screen's tuning sheet without a headset: both volumes, five echo presets, the voice row "
         "locked",
         [](UIWindow& window) { buildTuningPanel(window, true); }},
        {"tuning-panel-finish", "the finish screen's tuning sheet: both volumes and the voice offset",
         [](UIWindow& window) { buildTuningPanel(window, false); }},
    };
}
