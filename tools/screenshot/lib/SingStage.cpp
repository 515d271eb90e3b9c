/*
 * Supplies what a singing scene needs in place of downloads, a microphone and real time. roadSong
 * writes the song's files and returns its record, steppedDevice installs an audio device that
 * moves when told to, present shows the sing screen and waits for its recorder, and sing then
 * moves clock, audio and camera forward together. Call them in that order; the song and the camera
 * may be left out. The audio files stay in the scratch folder and are used again by later runs.
 */
#include "SingStage.h"

#include "base/Tools/VLFileManager.h"
#include "base/model/MySongInfo.h"
#include "devservice/content/AccompanimentWriter.h"
#include "devservice/content/KdtxWriter.h"
#include "devservice/content/PictureWriter.h"
#include "devservice/content/RoadSong.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/MediaInterface/CMediaRecord.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/SyntheticCameraSource.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "ui/sing/VLSingViewController.h"
#include "ui/songs/DownloadRequestManager.h"
#include "ui/songs/MySongManager.h"

#include <filesystem>
#include <fstream>
#include <functional>

// Creates the folder on each call, which does nothing when it is there, so callers can write into
// it straight away.
std::string SingStage::scratchFolder() {
    const std::string folder = (std::filesystem::temp_directory_path() / "lyrano-sing-scenes").string();
    std::filesystem::create_directories(folder);
    return folder;
}

namespace {

// An existing file is kept whatever it holds. After a change to what a writer produces, the old
// file has to be deleted or the name changed. The path is returned even when the write failed.
std::string writeOnce(const std::string& path, const std::function<void(const std::string&)>& write) {
    if (!std::filesystem::exists(path))
        write(path);
    return path;
}

// The name alone decides whether the tone is written, so a new frequency under an old name has no
// effect.
std::string toneFile(const std::string& name, double frequency) {
    return writeOnce(SingStage::scratchFolder() + "/" + name, [frequency](const std::string& path) {
        content::AccompanimentWriter::Spec tone;
        tone.seconds = content::RoadSong::kSeconds;
        tone.frequency = frequency;
        std::string error;
        content::AccompanimentWriter::write(path, content::AccompanimentWriter::Format::Wav, tone, error);
    });
}

} // namespace

std::shared_ptr<MySongInfo> SingStage::roadSong(bool withOriginal) {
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
    // The 1007 in the file names and in the picture's cache key is written out and does not follow
    // kRid; change them together.
    song->acSongPath = toneFile("ac_1007.wav", 440);
    // Without the original the path is still set, but no file is written there.
    song->orSongPath = withOriginal ? toneFile("or_1007.wav", 660) : scratchFolder() + "/or_missing.wav";
    const auto lyric = content::KdtxWriter::Write(content::RoadSong::Body());
    // Unlike the tones, the lyric is written anew each time. It is binary data, so the stream must
    // not translate line ends.
    std::ofstream(VLFileManager::getPathWithType(7) + "/ac_1007.lrc", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(lyric.data()), static_cast<std::streamsize>(lyric.size()));
    // The seed comes from a fixed name, so the same picture is drawn on each run.
    const std::string picture =
        content::PictureWriter::jpeg(640, 960, content::PictureWriter::seedOf("星河"));
    platform::WebImageCache::sharedImageCache().storeImage(
        UIImage::imageWithData(reinterpret_cast<const uint8_t*>(picture.data()), picture.size()), picture,
        "ArtistImage_1007");
    return song;
}

std::shared_ptr<platform::VirtualAudioDevice> SingStage::steppedDevice(int periodFrames) {
    // The microphone sings the road song's take.
    const std::string mic = writeOnce(scratchFolder() + "/sung_1007.wav", [](const std::string& path) {
        std::string error;
        content::RoadSong::WriteTake(path, error);
    });
    platform::VirtualAudioDevice::Options options;
    // In this mode the audio advances by calls to step, which sing makes, so the result does not
    // depend on the speed of the machine.
    options.mode = platform::VirtualAudioDevice::Mode::Step;
    options.periodFrames = periodFrames;
    options.micWavPath = mic;
    auto device = std::make_shared<platform::VirtualAudioDevice>(options);
    // The engine is shared, so this replaces the device of an earlier scene. Do it before present.
    platform::AudioOutputEngine::shared().setDevice(device);
    return device;
}

std::shared_ptr<VLSingViewController> SingStage::present(UIWindow& window, std::shared_ptr<MySongInfo> song,
                                                         bool video) {
    auto root = std::make_shared<UIViewController>();
    window.setRootViewController(root);
    auto screen = VLSingViewController::initWithSongInfo(std::move(song));
    // Set before the screen is presented, so it knows the kind of take when it sets itself up.
    screen->setIsVideo(video);
    root->presentViewController(std::make_shared<UINavigationController>(screen), false);
    // Ready when the recorder's status has left 0. No recorder at all counts as ready too, so a
    // screen that has not made one does not hold the scene until the limit of 10.
    platform::RunLoop::main().runUntil(
        [] {
            auto recorder = CMediaModelFactory::GetInstance().GetRecord().lock();
            return !recorder || recorder->GetStatus() != 0;
        },
        10);
    return screen;
}

void SingStage::sing(platform::VirtualAudioDevice& device, double seconds,
                     platform::SyntheticCameraSource* camera) {
    // The cast is unchecked: the main loop must be running on a VirtualClock before this is
    // called.
    auto& clock = static_cast<platform::VirtualClock&>(platform::RunLoop::main().clock());
    const int period = device.periodFrames();
    // Whole periods, rounded down. With a period of 1024, 1.1 s are 48510 frames, which make 47
    // periods or about 1.09 s.
    const int periods = static_cast<int>(seconds * 44100 / period);
    for (int i = 0; i < periods; ++i) {
        // Time moves first and also while the device is stopped, so animations and delays go on
        // after a take has ended.
        clock.advance(double(period) / 44100);
        if (device.isRunning())
            device.step(period);
        // One camera frame for three periods, starting with the first: periods 0, 3, 6 and 9 out
        // of ten give four frames.
        if (camera && i % 3 == 0)
            camera->step(1);
    }
}
