#pragma once

#include "ui/songs/SongDownloadFixture.h"

#include "app/neighbours/INowPlayingSongViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/model/MySongInfo.h"
#include "devservice/content/RoadSong.h"
#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Audio/CAudioRecord.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/MediaInterface/CMediaRecord.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/media/SyntheticCameraSource.h"
#include "platform/media/VideoCamera.h"
#include "platform/media/VideoPreviewView.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewController.h"
#include "support/TempHome.h"
#include "ui/Common/Lyric/VLFrequencyDrawView.h"
#include "ui/Common/Lyric/VLFrequencyDrawView_Draw.h"
#include "ui/sing/VLSingViewController.h"

#include <string>
#include <vector>

// The play centre as the sing screen sees it: it notes every call.
class NotingPlayCenter : public UIViewController, public INowPlayingSongViewController {
public:
    bool isInPlayingState() override { return false; }
    void updateWithOpusBaseInfoArray(const std::vector<std::string>&, long) override {}
    void rotateAppearInParent(const std::shared_ptr<UIView>&, bool, std::function<void()>) override {}
    void showGuideTip() override {}
    void pausePlay() override { calls.push_back("pausePlay"); }
    void setIsRecording(bool recording) override {
        calls.push_back(recording ? "setIsRecording YES" : "setIsRecording NO");
    }
    void closeView() override {}
    std::vector<std::string> calls;
};

// The sing screen against the stand-in started in-process, on the offscreen
// host with the virtual clock: the real recorder on a stepped virtual device
// whose microphone sings the road song's take and whose output goes to a WAV,
// the stepped synthetic camera, the microphone allowed, no headset, and the
// screen presented in a navigation controller over a plain root screen.
class SingScreenFixture : public SongDownloadFixture {
protected:
    static constexpr int kPeriod = 1024;
    static constexpr int64_t kRoadSong = content::RoadSong::kRid;

    void SetUp() override {
        SongDownloadFixture::SetUp();
        platform::AudioSession::sharedInstance().resetForTesting();
        platform::AudioSession::sharedInstance().setRoute("Speaker", true);
        AudioHelper::getInstance().resetForTesting();
        CMediaModelFactory::GetInstance().ReleaseAll();
        platform::WebImageCache::sharedImageCache().clearMemory();
        platform::WebImageCache::sharedImageCache().clearDisk();
        VLNeighbours::shared().resetForTesting();
        VLNeighbours::shared().setPlayCenterMaker([this] { return playCenter; });
        VLSingViewController::installInNeighbours();
        devservice::SongCatalog catalog(service());
        const std::string mic = catalog.roadSongTakePath();
        ASSERT_FALSE(mic.empty());
        platform::VirtualAudioDevice::Options options;
        options.mode = platform::VirtualAudioDevice::Mode::Step;
        options.periodFrames = kPeriod;
        options.micWavPath = mic;
        options.speakerWavPath = speakerPath();
        device = std::make_shared<platform::VirtualAudioDevice>(options);
        platform::AudioOutputEngine::shared().setDevice(device);
        auto source = camera;
        platform::VideoCamera::setSourceMaker([source] { return source; });
        root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
    }

    void TearDown() override {
        // A recorder's build lands on the main queue, which ends with the test.
        if (recorder())
            runUntil([&] { return status() != 0; }, 10);
        if (screen)
            screen->closeView();
        screen.reset();
        navigation.reset();
        window->setRootViewController(nullptr);
        root.reset();
        CMediaModelFactory::GetInstance().ReleaseAll();
        platform::VideoCamera::setSourceMaker(nullptr);
        platform::AudioOutputEngine::shared().resetForTesting();
        platform::AudioSession::sharedInstance().resetForTesting();
        AudioHelper::getInstance().resetForTesting();
        VLNeighbours::shared().resetForTesting();
        CRecordTask::GetInstance().m_video = false;
        SongDownloadFixture::TearDown();
    }

    // Opens the screen as its openers do, in a new navigation controller
    // presented over the root. The view loads half a second before it
    // appears, so that the progress ticks fall half-way between two seconds
    // of the take.
    void open(std::shared_ptr<MySongInfo> song, bool video = false, bool settle = true) {
        screen = VLSingViewController::initWithSongInfo(std::move(song));
        screen->setIsVideo(video);
        navigation = std::make_shared<UINavigationController>(screen);
        navigation->view();
        advance(0.5);
        root->presentViewController(navigation, false);
        if (settle)
            platform::RunLoop::main().runPending();
    }
    bool isPresented() const { return root->presentedViewController() != nullptr; }

    std::shared_ptr<CMediaRecord> recorder() const {
        return CMediaModelFactory::GetInstance().GetRecord().lock();
    }
    int status() const {
        auto held = recorder();
        return held ? held->GetStatus() : -1;
    }
    // Waits (in real time, the clock standing) for the recorder's build.
    bool waitForStatus(int wanted, double seconds = 30) {
        return runUntil([&] { return status() == wanted; }, seconds);
    }
    // The clock and the device together, one period at a time. The window is
    // out of sight meanwhile, so that no frame is drawn until the test looks;
    // in sight, every tick of the clock draws one.
    void sing(double seconds, bool inSight = false) {
        const bool shown = !window->isHidden();
        window->setHidden(!inSight);
        const int periods = static_cast<int>(seconds * 44100 / kPeriod + 0.5);
        for (int i = 0; i < periods; ++i) {
            advance(double(kPeriod) / 44100);
            if (device->isRunning())
                device->step(kPeriod);
            settleScoring();
        }
        platform::RunLoop::main().runPending();
        window->setHidden(!shown);
    }
    // The band opens and closes sentences on its scoring queue; on the real
    // clock that takes no time to speak of, so the virtual clock waits for it.
    void settleScoring() {
        auto band = screen && screen->freqView() ? screen->freqView()->drawPlace() : nullptr;
        if (band && band->lastSentenceId() == -2)
            runUntil([&] { return band->lastSentenceId() != -2; }, 5);
    }
    // Sings until the take reaches the position, out of sight or in it.
    void singTo(uint32_t positionMs, bool inSight = false) {
        auto held = recorder();
        if (held && held->GetCurrentTime() < positionMs)
            sing((positionMs - held->GetCurrentTime()) / 1000.0, inSight);
    }

    // Downloads a seeded song into my songs as the song list does, and gives its record.
    std::shared_ptr<MySongInfo> downloaded(int64_t rid) {
        downloads().downLoadSong(songOf(rid));
        EXPECT_TRUE(runUntil([&] {
            auto record = mySongs().getMySongInfoWithRid(rid);
            return record && record->status == MySongInfo::kStatusDownloaded &&
                   (!record->orSongUrl || VLFileManager::fileIsExit(record->orSongPath.value_or("")));
        })) << rid
            << " " << [&] {
                   std::string o;
                   for (auto& n : notices.names())
                       o += n + " ";
                   for (auto& t : tips())
                       o += t + " ";
                   auto r = mySongs().getMySongInfoWithRid(rid);
                   if (r)
                       o += "status " + std::to_string(r->status) + " or " + r->orSongUrl.value_or("-") +
                            " " + r->orSongPath.value_or("-");
                   return o;
               }();
        runUntil([&] { return downloads().randomTaskArray().empty(); }, 10);
        return mySongs().getMySongInfoWithRid(rid);
    }
    // A song record as an opener without my songs has it.
    static std::shared_ptr<MySongInfo> bareSong(int64_t rid) {
        auto song = MySongInfo::initWithSonginfo(*songOf(rid));
        song->status = MySongInfo::kStatusNone;
        return song;
    }

    // Lets time pass with the window out of sight: nothing is drawn meanwhile.
    void passTime(double seconds) {
        const bool shown = !window->isHidden();
        window->setHidden(true);
        advance(seconds);
        window->setHidden(!shown);
    }
    // Leaves as the back button does and lets the screen go.
    void closeScreen() {
        screen->dismissViewController();
        passTime(1.0);
        screen.reset();
        navigation.reset();
    }
    // The "res" of every recording analytics event.
    static std::vector<std::string> recordResults() {
        std::vector<std::string> out;
        for (const auto& counted : platform::AnalyticsService::shared().events())
            if (counted.event == "VL_RECORD_MUSIC")
                out.push_back(counted.attributes.count("res") ? counted.attributes.at("res") : "");
        return out;
    }
    size_t requestsTo(const std::string& role) {
        size_t count = 0;
        for (const auto& request : service().requests().all())
            count += request.role == role;
        return count;
    }
    std::string speakerPath() const { return m_files.path() + "/speaker.wav"; }

    testing_support::TempHome m_files;
    NoticeLog notices;
    std::shared_ptr<NotingPlayCenter> playCenter = std::make_shared<NotingPlayCenter>();
    std::shared_ptr<platform::VirtualAudioDevice> device;
    std::shared_ptr<platform::SyntheticCameraSource> camera =
        std::make_shared<platform::SyntheticCameraSource>(
            platform::SyntheticCameraSource::Options{true, std::nullopt});
    std::shared_ptr<UIViewController> root;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<VLSingViewController> screen;
};
