#include "app/program/LyranoProgram.h"

#include "app/Links/VLOpenURLRouter.h"
#include "app/Setting/VLFeedBackViewController.h"
#include "app/Setting/VLSettingViewController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "app/neighbours/VLUploadNeighbours.h"
#include "base/Core/LyricParser/CLrcxLyricParser.h"
#include "base/ServiceProfile.h"
#include "base/Tools/VLErrorLogManager.h"
#include "base/Tools/VLFileManager.h"
#include "base/Tools/VLLog.h"
#include "base/account/LoginManager.h"
#include "http/VLHTTPManager.h"
#include "http/VLHTTPOtherModel.h"
#include "http/urlutil/VLBaseUrlUtil.h"
#include "http/urlutil/VLMusicUrlUtil.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ReplyCensusFile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/MprisPublisher.h"
#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/net/ReachabilityWatcher.h"
#include "platform/system/QQAppSimulator.h"
#include "platform/system/StoreSimulator.h"
#include "platform/system/WeChatAppSimulator.h"
#include "platform/system/WeiboAppSimulator.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/WindowHostFactory.h"
#include "ui/Common/Category/UINavigationBar+CustomImage.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/account/AccountNeighbours.h"
#include "ui/account/LoginRoads.h"
#include "ui/account/share/SinaWeiboApiManager.h"
#include "ui/account/share/TencentApiManager.h"
#include "ui/account/share/WeiXinApiManager.h"
#include "ui/family/FamilyNeighbours.h"
#include "ui/gifts/GiftsNeighbours.h"
#include "ui/gifts/VLAlixPayService.h"
#include "ui/live/VLLiveIndexViewController.h"
#include "ui/messages/MessagesNeighbours.h"
#include "ui/sing/ShareViewController.h"
#include "ui/sing/VLSingViewController.h"
#include "ui/songs/SongsNeighbours.h"
#include "ui/square/SquareNeighbours.h"
#include "ui/works/NowPlayingSongViewController.h"
#include "ui/works/WorksNeighbours.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <thread>

namespace {

// Signals are taken by one waiting thread, so the handler needs no
// async-signal-safe tricks: it asks the main loop to stop, and the app then
// leaves through the background as when its window closes.
void watchTerminationSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        std::thread([set] {
            for (;;) {
                int signal = 0;
                sigwait(&set, &signal);
                platform::RunLoop::main().stop();
            }
        }).detach();
    });
}

// Picks the sound device once, at start, so a bad LYRANO_AUDIO stops the
// program with its reason before anything plays, and a machine without a
// sound card says so and goes on with the paced virtual device.
bool openSoundDevice() {
    std::string error, note;
    auto device = platform::AudioDevice::createFromEnvironment(error, note);
    if (!device) {
        std::fprintf(stderr, "lyrano: %s\n", error.c_str());
        return false;
    }
    if (!note.empty())
        std::fprintf(stderr, "lyrano: %s\n", note.c_str());
    platform::AudioOutputEngine::shared().setDevice(device);
    std::printf("lyrano: sound through %s\n", device->name().c_str());
    return true;
}

// The platforms' apps on this machine, which ask the person in an alert;
// their platforms' sides are hosts of the service profile.
struct InstalledPlatformApps {
    platform::WeChatAppSimulator wechat;
    platform::QQAppSimulator qq;
    platform::WeiboAppSimulator weibo;

    InstalledPlatformApps() {
        auto profile = ServiceProfile::current();
        qq.setPlatformBase(profile->baseUrl("qq_platform"));
        weibo.setPlatformBase(profile->baseUrl("weibo_platform"));
        for (platform::PlatformAppSimulator* app :
             std::initializer_list<platform::PlatformAppSimulator*>{&wechat, &qq, &weibo}) {
            app->setAsksThePerson(true);
            app->install();
        }
    }
};

// The login roads and the network watcher that restarts them.
void startAccountServices() {
    VLHTTPManager::defaultManager().applyProfile();
    LoginManager::setLoginRoads(std::make_shared<LoginRoads>());
    AccountNeighbours::install();
    SquareNeighbours::install();
    MessagesNeighbours::install();
    GiftsNeighbours::install();
    // On the desktop the store asks the person in a small dialog.
    platform::StoreSimulator::shared().setDecision(platform::StoreSimulator::Decision::Ask);
    GiftsNeighbours::startStorePayments();
    NowPlayingSongViewController::installInNeighbours();
    platform::ReachabilityWatcher::shared()->setLoopbackCountsAsReachable(
        ServiceProfile::current()->mapsToLoopback("api"));
    platform::ReachabilityWatcher::shared()->start();
}

// Requests the layers below cannot make themselves, and the services the
// screens reach through factories.
void installFoundationServices() {
    // LRCX lyrics are scrambled with the service's key, which comes from the profile.
    CLrcxLyricParser::Instance().SetKey(ServiceProfile::current()->constant("lrcx_key"));
    // The server configuration switches the hosts to the test servers; hook it up
    // before any stored configuration is loaded.
    VLBaseUrlUtil::installConfigurationHooks();
    // The music tab, its lists and the works segment; the badge of the works' rows.
    SongsNeighbours::install();
    WorksNeighbours::install();
    FamilyNeighbours::install();
    // The live tab and its room search history.
    VLLiveIndexViewController::installInNeighbours();
    // The song lists and the shell open the sing screen through the neighbours.
    VLSingViewController::installInNeighbours();
    // My works open the upload screen of a saved take.
    VLUploadNeighbours::setShareViewControllerMaker([](std::shared_ptr<MyOpusInfo> work, bool isVideo) {
        auto upload = std::make_shared<ShareViewController>();
        upload->setShareSongInfo(std::move(work), 0, isVideo);
        return upload;
    });
    // The side menu's settings button and feedback row.
    VLSettingViewController::installInNeighbours();
    VLFeedBackViewController::installInNeighbours();
    VLMusicUrlUtil::installHotArtistPicUrlBuilder();
    LoginManager::setRemainAssetFetcher(VLHTTPOtherModel::remainAssetFetcher());
    VLErrorLogManager::defaultManager().setFeedbackSender(VLHTTPOtherModel::errorLogFeedbackSender());
    VLAlertViewPresenter::install();
    installNavigationBarCustomImage();
}

// The share wrappers take the platforms' answers that the delegate routes,
// and every scheme the app owns reaches the delegate as the system hands it over.
void connectPlatformAnswers(const std::shared_ptr<VLAppDelegate>& delegate) {
    delegate->setWeiboDelegate(SinaWeiboApiManager::defaultManager());
    delegate->setWxApiDelegate(WeiXinApiManager::defaultManager());
    delegate->setQqApiInterfaceDelegate(TencentApiManager::defaultManager());
    VLNeighbours::shared().setAlixPayOpenURLHandler(VLAlixPayService::handleOpenURL);
    std::weak_ptr<VLAppDelegate> weak = delegate;
    for (const std::string& scheme : VLOpenURLRouter::schemes()) {
        UIApplication::sharedApplication().registerURLSchemeHandler(scheme, [weak](const std::string& url) {
            auto target = weak.lock();
            return target && target->openURL(UIApplication::sharedApplication(), url, "");
        });
    }
}

bool writeSnapshot(const std::string& path) {
    auto capture = std::make_shared<platform::OffscreenWindowHost>();
    platform::Compositor::shared().setHost(capture);
    platform::Compositor::shared().renderFrameNow();
    auto png = UIImagePNGRepresentation(capture->frame());
    std::ofstream file(path, std::ios::binary);
    if (!png ||
        !file.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size())))
        return false;
    return true;
}

} // namespace

// The lock-screen information goes to the desktop's session bus when there is one.
static void publishNowPlaying() {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return;
    static std::shared_ptr<platform::MprisPublisher> publisher;
    std::string error;
    publisher = platform::MprisPublisher::start(platform::NowPlayingInfoCenter::defaultCenter(), "",
                                                VLFileManager::getPathWithType(4) + "/NowPlaying", error);
    if (!publisher)
        VLLOG("the now-playing information stays in the app: %@", error);
}

void LyranoProgram::installServices() {
    installFoundationServices();
    startAccountServices();
    publishNowPlaying();
}

std::shared_ptr<VLAppDelegate> LyranoProgram::launch(const Options& options) {
    auto delegate = std::make_shared<VLAppDelegate>();
    connectPlatformAnswers(delegate);
    UIApplication& application = UIApplication::sharedApplication();
    application.launch(delegate);
    if (options.url)
        delegate->openURL(application, *options.url, "");
    return delegate;
}

const char* LyranoProgram::usage() {
    return "usage: lyrano [--run-for SECONDS] [--snapshot FILE.png] [URL]";
}

std::optional<LyranoProgram::Options> LyranoProgram::parseArguments(const std::vector<std::string>& arguments,
                                                                    std::string* error) {
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        bool hasValue = i + 1 < arguments.size();
        if (argument == "--run-for") {
            char* end = nullptr;
            double seconds = hasValue ? std::strtod(arguments[i + 1].c_str(), &end) : -1;
            if (!hasValue || end == arguments[i + 1].c_str() || *end != '\0' || !(seconds >= 0)) {
                *error = "--run-for needs a number of seconds";
                return std::nullopt;
            }
            options.runFor = seconds;
            ++i;
        } else if (argument == "--snapshot") {
            if (!hasValue || arguments[i + 1].empty()) {
                *error = "--snapshot needs a file name";
                return std::nullopt;
            }
            options.snapshot = arguments[++i];
        } else if (argument.starts_with("--") || options.url) {
            *error = "unknown argument \"" + argument + "\"";
            return std::nullopt;
        } else {
            options.url = argument;
        }
    }
    return options;
}

int LyranoProgram::run(int argc, char** argv) {
    std::string error;
    auto options = parseArguments(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), &error);
    if (!options) {
        std::fprintf(stderr, "lyrano: %s\n%s\n", error.c_str(), usage());
        return 2;
    }
    return run(*options);
}

int LyranoProgram::run(const Options& options) {
    std::signal(SIGPIPE, SIG_IGN);
    watchTerminationSignals();
    // A profile the app cannot use stops it with the reason before it writes anything.
    if (auto problem = ServiceProfile::current()->problem(); !problem.empty()) {
        std::fprintf(stderr, "lyrano: %s\n", problem.c_str());
        return 2;
    }
    platform::ReplyCensusFile::startFromEnvironment();
    std::string error;
    if (!platform::Sandbox::createDirectories(&error)) {
        std::fprintf(stderr, "lyrano: %s\n", error.c_str());
        return 1;
    }
    if (!openSoundDevice())
        return 1;
    installServices();
    InstalledPlatformApps platformApps;

    auto host = platform::WindowHostFactory::createDefault();
    platform::Compositor::shared().setHost(host);
    auto delegate = launch(options);
    if (options.afterLaunch)
        options.afterLaunch(delegate);
    if (options.runFor)
        DispatchQueue::main()->after(*options.runFor, [] { platform::RunLoop::main().stop(); });
    if (host->isOffscreen())
        std::printf("lyrano: no window, running headless (Ctrl-C to quit)\n");
    else
        std::printf("lyrano: running in its window (close it or press Ctrl-C to quit)\n");
    std::fflush(stdout);
    platform::RunLoop::main().run();
    int code = 0;
    if (options.snapshot && !writeSnapshot(*options.snapshot)) {
        std::fprintf(stderr, "lyrano: cannot write the snapshot %s\n", options.snapshot->c_str());
        code = 1;
    }
    UIApplication::sharedApplication().terminate();
    platform::ReplyCensusFile::save();
    std::printf("lyrano: bye\n");
    std::fflush(stdout);
    return code;
}
