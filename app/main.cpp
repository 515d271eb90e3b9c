// The desktop program: starts the foundation and runs the main loop until
// the user interrupts it (Ctrl-C) or the system asks it to end.
#include "base/Core/LyricParser/CLrcxLyricParser.h"
#include "base/ServiceProfile.h"
#include "http/urlutil/VLBaseUrlUtil.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"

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
