// The desktop program: starts the foundation and runs the main loop until
// the user interrupts it (Ctrl-C) or the system asks it to end.
#include "base/Core/LyricParser/CLrcxLyricParser.h"
#include "base/ServiceProfile.h"
#include "base/Tools/VLErrorLogManager.h"
#include "base/account/LoginManager.h"
#include "http/VLHTTPOtherModel.h"
#include "http/urlutil/VLBaseUrlUtil.h"
#include "http/urlutil/VLMusicUrlUtil.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "ui/songs/DownloadRequestManager.h"
#include "ui/songs/MySongManager.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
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

} // namespace

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    watchTerminationSignals();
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
    // Reports that could not be delivered at an earlier run are tried once per launch.
    VLErrorLogManager::defaultManager().uploadErrorLogFeedback();
    auto& loop = platform::RunLoop::main();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        std::printf("lyrano: no display found, running headless (Ctrl-C to quit)\n");
    else
        std::printf("lyrano: running (Ctrl-C to quit)\n");
    std::fflush(stdout);
    loop.run();
    std::printf("lyrano: bye\n");
    return 0;
}
