// The desktop program: starts the foundation, opens its window where a display
// exists and runs the main loop until the user closes the window, interrupts it
// (Ctrl-C) or the system asks it to end.
#include "base/Core/LyricParser/CLrcxLyricParser.h"
#include "base/ServiceProfile.h"
#include "base/Tools/VLErrorLogManager.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "http/VLHTTPOtherModel.h"
#include "http/urlutil/VLBaseUrlUtil.h"
#include "http/urlutil/VLMusicUrlUtil.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReachabilityWatcher.h"
#include "platform/system/QQAppSimulator.h"
#include "platform/system/WXApi.h"
#include "platform/system/WeChatAppSimulator.h"
#include "platform/system/WeiboAppSimulator.h"
#include "platform/system/WeiboSDK.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowHost.h"
#include "platform/ui/WindowHostFactory.h"
#include "ui/account/LoginRoads.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowHost.h"
#include "platform/ui/WindowHostFactory.h"
#include "ui/songs/DownloadRequestManager.h"
#include "ui/songs/MySongManager.h"

#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <thread>

namespace {

// Signals are taken by one waiting thread, so the handler needs no
// async-signal-safe tricks: it simply asks the main loop to stop.
void watchTerminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        int signal = 0;
        sigwait(&set, &signal);
        platform::RunLoop::main().stop();
    }).detach();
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

// The login roads, the network watcher that restarts them, and the Weibo
// and WeChat SDKs registered with the app's keys.
void startAccountServices() {
    auto profile = ServiceProfile::current();
    platform::HttpClient::shared().setResolveMap(profile->resolveMap());
    platform::HttpClient::shared().setCaBundle(profile->caBundle());
    LoginManager::setLoginRoads(std::make_shared<LoginRoads>());
    platform::ReachabilityWatcher::shared()->setLoopbackCountsAsReachable(profile->mapsToLoopback("api"));
    platform::ReachabilityWatcher::shared()->start();
    platform::WeiboSDK::registerApp(profile->constant("weibo_app_key"));
    platform::WXApi::registerApp(profile->constant("wechat_app_id"));
}

} // namespace

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    watchTerminationSignals();
    // A profile the app cannot use stops it with the reason before it writes anything.
    if (auto problem = ServiceProfile::current()->problem(); !problem.empty()) {
        std::fprintf(stderr, "lyrano: %s\n", problem.c_str());
        return 2;
    }
    std::string error;
    if (!platform::Sandbox::createDirectories(&error)) {
        std::fprintf(stderr, "lyrano: %s\n", error.c_str());
        return 1;
    }
    // LRCX lyrics are scrambled with the service's key, which comes from the profile.
    CLrcxLyricParser::Instance().SetKey(ServiceProfile::current()->constant("lrcx_key"));
    // The server configuration switches the hosts to the test servers; hook it up
    // before any stored configuration is loaded.
    VLBaseUrlUtil::installConfigurationHooks();
    if (!openSoundDevice())
        return 1;
    // The cache factory hands out my songs and the download queue to the screens.
    MySongManager::installInCacheManagerFactory();
    DownloadRequestManager::installInCacheManagerFactory();
    // Singer entries of the song lists take their pictures from the music builder.
    VLMusicUrlUtil::installHotArtistPicUrlBuilder();
    // The balance query and the delivery of kept recharge reports are
    // requests, which the account and error-log keepers cannot make themselves.
    LoginManager::setRemainAssetFetcher(VLHTTPOtherModel::remainAssetFetcher());
    VLErrorLogManager::defaultManager().setFeedbackSender(VLHTTPOtherModel::errorLogFeedbackSender());
    startAccountServices();
    InstalledPlatformApps platformApps;
    // Reports that could not be delivered at an earlier run are tried once per launch.
    VLErrorLogManager::defaultManager().uploadErrorLogFeedback();
    // The window's close button ends the main loop as Ctrl-C does.
    auto host = platform::WindowHostFactory::createDefault();
    platform::Compositor::shared().setHost(host);
    auto window = std::make_shared<UIWindow>();
    window->setBackgroundColor(VLColorConfig::colorWithCellBackground());
    window->makeKeyAndVisible();
    if (host->isOffscreen())
        std::printf("lyrano: no window, running headless (Ctrl-C to quit)\n");
    else
        std::printf("lyrano: running in its window (close it or press Ctrl-C to quit)\n");
    std::fflush(stdout);
    platform::RunLoop::main().run();
    std::printf("lyrano: bye\n");
    return 0;
}
