#pragma once

#include "ui/songs/SongDownloadFixture.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/Root/VLSideViewController.h"
#include "app/VLAppDelegate.h"
#include "app/VLShellNotifications.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/VLLog.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/model/OpusInfo.h"
#include "devservice/content/WorkMediaWriter.h"
#include "devservice/server/community/WorkMedia.h"
#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/Video/COnlineVideoPlayer.h"
#include "media/Core/Video/VLOnlineVideoPlayer.h"
#include "media/Core/Video/VLVideoPlayer.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/NSNumber.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/net/HttpClient.h"
#include "platform/net/WebImageCache.h"
#include "platform/system/IdleTimer.h"
#include "platform/ui/UILabel.h"
#include "support/LayersAnimate.h"
#include "support/TempHome.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/works/NowPlayingSongViewController.h"
#include "ui/works/VLPlayingControlBarView.h"

#include <filesystem>
#include <string>
#include <vector>

// Keeps the objects of "vlNotificationPlayStateChanged" in order: "YES",
// "NO", or "other" for an object that is no number.
class PlayStateLog {
public:
    PlayStateLog() {
        NSNotificationCenter::defaultCenter().addObserver(
            this, VLShellNotifications::kPlayStateChanged, [this](const NSNotification& note) {
                auto number = NSNumber::fromObject(note.object);
                states.push_back(!number ? "other" : number->boolValue() ? "YES" : "NO");
            });
    }
    ~PlayStateLog() { NSNotificationCenter::defaultCenter().removeObserver(this); }
    PlayStateLog(const PlayStateLog&) = delete;
    PlayStateLog& operator=(const PlayStateLog&) = delete;

    std::vector<std::string> states;
};

// The play centre as the app has it, against the stand-in started in
// process: the shell's root tree with the tab screen and its floating bar,
// the real play centre made through the neighbours, the players' sound on a
// stepped virtual device whose output goes to a WAV, and the virtual clock.
class PlayCenterFixture : public SongDownloadFixture {
protected:
    static constexpr int kPeriod = 1024;
    // The seeded works: an audio work of the LRC song (24 s), a free-singing
    // audio work (20 s), the video work of the KDTX song (20 s), an audio work
    // of a song without a lyric (30 s), and a work its owner deleted.
    static constexpr int64_t kLrcWork = 5001;
    static constexpr int64_t kFreeWork = 5002;
    static constexpr int64_t kVideoWork = 5003;
    static constexpr int64_t kNoLyricWork = 5004;
    static constexpr int64_t kDeletedWork = 5005;
    static constexpr const char* kBase = "/nvl/mobile/GetWorkBase";
    static constexpr const char* kDetail = "/nvl/mobile/GetWorkDetail";

    void SetUp() override {
        // The settings outlive a test in this process: the day's share reward
        // one test stored would hide the reward badge of the next. Each test
        // starts with none stored.
        DBManagerFactory::getConfigDBManager()->clearTables();
        SongDownloadFixture::SetUp();
        UIScreen::mainScreen().setProfile({{320, 568}, 2});
        platform::AudioSession::sharedInstance().resetForTesting();
        AudioHelper::getInstance().resetForTesting();
        platform::NowPlayingInfoCenter::defaultCenter().resetForTesting();
        platform::WebImageCache::sharedImageCache().clearMemory();
        VLAlertViewPresenter::install();
        platform::VirtualAudioDevice::Options options;
        options.mode = platform::VirtualAudioDevice::Mode::Step;
        options.periodFrames = kPeriod;
        options.speakerWavPath = speakerPath();
        device = std::make_shared<platform::VirtualAudioDevice>(options);
        platform::AudioOutputEngine::shared().setDevice(device);
        VLNeighbours::shared().resetForTesting();
        NowPlayingSongViewController::installInNeighbours();
        VLLog::resetForTesting();
        VLLog::setShouldWriteLog(true);
        // A person who has seen the first-use guides: none lies over the screen.
        auto config = DBManagerFactory::getConfigDBManager();
        config->setPopPlayViewTip(true);
        config->setShowBarrageTip(true);
        buildShell();
    }

    void TearDown() override {
        if (auto center = playCenter())
            center->closeView();
        letTheScreenSettle();
        window->setRootViewController(nullptr);
        UIApplication::sharedApplication().setDelegate({});
        delegate.reset();
        nav.reset();
        side.reset();
        main.reset();
        VLNeighbours::shared().resetForTesting();
        CMediaModelFactory::GetInstance().ReleaseAll();
        platform::AudioOutputEngine::shared().resetForTesting();
        platform::AudioSession::sharedInstance().resetForTesting();
        AudioHelper::getInstance().resetForTesting();
        platform::NowPlayingInfoCenter::defaultCenter().resetForTesting();
        VLAlertView::setPresenter(nullptr);
        VLLog::setShouldWriteLog(false);
        VLLog::resetForTesting();
        SongDownloadFixture::TearDown();
    }

    // The screen's entrance animation and the requests it sent hold the play
    // centre until they end: one left running keeps the screen, and its
    // observers, alive into the next test.
    void letTheScreenSettle() {
        runUntil([&] {
            touch.wait(0.05);
            return !layersAnimate(*window) && platform::HttpClient::shared().operations().empty();
        });
    }

    // The root tree as the start-up builds it, with the tab screen's floating bar.
    void buildShell() {
        delegate = std::make_shared<VLAppDelegate>();
        UIApplication::sharedApplication().setDelegate(delegate);
        delegate->setWindow(window);
        main = std::make_shared<VLMainViewController>();
        side = std::make_shared<VLSideViewController>();
        side->setRootViewController(main);
        side->setLeftViewController(std::make_shared<UIViewController>());
        nav = std::make_shared<VLBaseNavigationController>(side);
        nav->setNavigationBarHidden(true);
        delegate->setSideViewController(side);
        delegate->setRootNavController(nav);
        window->setRootViewController(nav);
        touch.wait(0.5);
    }

    static std::shared_ptr<NowPlayingSongViewController> playCenter() {
        return NowPlayingSongViewController::defaultPlayCenterViewCtrl();
    }
    std::shared_ptr<VLPlayingControlBarView> bar() const {
        return std::dynamic_pointer_cast<VLPlayingControlBarView>(main->playingCtrlBar());
    }

    // Opens the play centre on a list as the tab screen does. The screen turns
    // in on the clock and appears once it stands.
    void open(const std::vector<int64_t>& works, long index) {
        std::vector<std::string> wids;
        for (int64_t wid : works)
            wids.push_back(std::to_string(wid));
        main->showPlayCenterViewControllerWithWidArray(wids, index);
    }
    // The same, then the clock runs on until the screen has turned in and appeared.
    void openAndAppear(const std::vector<int64_t>& works, long index) {
        open(works, index);
        touch.wait(0.45);
    }

    int status() const {
        auto player = playCenter() ? playCenter()->player() : nullptr;
        return player ? player->GetPlayStatus() : -1;
    }
    std::string currentWid() const { return playCenter()->getCurrentWid(); }
    // Waits in real time, the clock standing, for the work to play.
    bool waitUntilPlaying(int64_t wid, double seconds = 30) {
        return runUntil([&] { return currentWid() == std::to_string(wid) && status() == 1; }, seconds);
    }
    // Waits until the player of the current work knows its duration.
    bool waitForDuration(double seconds = 30) {
        return runUntil(
            [&] {
                auto player = playCenter()->player();
                return player && player->GetDuration() > 0;
            },
            seconds);
    }

    // The clock and the device together, one period at a time.
    void play(double seconds) {
        const int periods = static_cast<int>(seconds * 44100 / kPeriod + 0.5);
        for (int i = 0; i < periods; ++i) {
            advance(double(kPeriod) / 44100);
            if (device->isRunning())
                device->step(kPeriod);
            platform::RunLoop::main().runPending();
        }
    }
    // Plays until the current work changes (its natural end), at most `seconds`.
    bool playUntilNext(double seconds) {
        const size_t asked = requestsTo(kBase).size();
        for (double played = 0; played < seconds; played += 0.25) {
            play(0.25);
            if (requestsTo(kBase).size() != asked)
                return true;
        }
        return false;
    }

    // The work ids of the stand-in's requests to a path, in order.
    std::vector<std::string> requestsTo(const std::string& path) {
        std::vector<std::string> ids;
        for (const auto& request : service().requests().all())
            if (request.path == path) {
                auto at = request.target.find("id=");
                ids.push_back(at == std::string::npos ? "" : request.target.substr(at + 3, 4));
            }
        return ids;
    }
    size_t requestsOfRole(const std::string& role, const std::string& prefix) {
        size_t count = 0;
        for (const auto& request : service().requests().all())
            count += request.role == role && request.path.rfind(prefix, 0) == 0;
        return count;
    }
    // Replies the stand-in gives the next request of the path instead of its own.
    void scriptApi(const std::string& path, devservice::ScriptedReply reply) {
        service().scriptNext("api", path, std::move(reply));
    }
    static devservice::ScriptedReply replyWithStatus(int code) {
        return devservice::ScriptedReply(200,
                                         "{\"status\":" + std::to_string(code) + ",\"msg\":\"scripted\"}");
    }

    // What the app's diagnostic log holds of this test.
    static std::string logText() { return readFile(VLLog::getLogFilePath()); }

    std::string speakerPath() const { return m_files.path() + "/speaker.wav"; }
    static std::string lyricPath(int64_t rid) { return NowPlayingSongViewController::GetLyricPath(rid); }

    testing_support::TempHome m_files;
    PlayStateLog playStates;
    std::shared_ptr<platform::VirtualAudioDevice> device;
    std::shared_ptr<VLAppDelegate> delegate;
    std::shared_ptr<VLMainViewController> main;
    std::shared_ptr<VLSideViewController> side;
    std::shared_ptr<VLBaseNavigationController> nav;
};
