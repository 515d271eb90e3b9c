// lyrano-devservice: the local stand-in of the online service, on loopback.
// Binds the ports its profile names, keeps its state between runs and stops
// on SIGTERM or SIGINT.
#include "devservice/content/RoadSong.h"
#include "devservice/server/DevService.h"
#include "devservice/server/FamilyRoutes.h"
#include "devservice/server/LoginRoutes.h"
#include "devservice/server/OtherRoutes.h"
#include "devservice/server/SongCatalog.h"
#include "platform/foundation/ReplyCensusFile.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string defaultStateDirectory() {
    if (const char* home = std::getenv("LYRANO_HOME"); home && *home)
        return std::string(home) + "/devservice";
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/lyrano-devservice";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/lyrano-devservice";
}

// The port of the profile's stream base, "rtmp://host:port/app"; 0 without one.
int relayPort(const devservice::DevService& service) {
    std::string base = service.effectiveProfile().constant("live_stream_base");
    auto hostStart = base.find("://");
    if (hostStart == std::string::npos)
        return 0;
    auto pathStart = base.find('/', hostStart + 3);
    auto colon = base.rfind(':', pathStart);
    if (colon == std::string::npos || colon < hostStart + 3)
        return 0;
    return std::atoi(base.substr(colon + 1, pathStart - colon - 1).c_str());
}

int usage() {
    std::fprintf(
        stderr,
        "usage: lyrano-devservice [--profile FILE] [--state DIR] [--approve-family FID]... [--festive]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    devservice::DevServiceOptions options;
    options.profilePath = "resources/service-profile.json";
    options.stateDirectory = defaultStateDirectory();
    options.ephemeralPorts = false;
    options.markCensusRoutes = !platform::ReplyCensusFile::folderFromEnvironment().empty();
    // Families waiting for review that the service accepts as it starts.
    std::vector<int64_t> reviewed;
    bool festive = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--festive") {
            festive = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage();
        if (argument == "--profile")
            options.profilePath = argv[++i];
        else if (argument == "--state")
            options.stateDirectory = argv[++i];
        else if (argument == "--approve-family" && std::atoll(argv[i + 1]) > 0)
            reviewed.push_back(std::atoll(argv[++i]));
        else
            return usage();
    }

    // Block the stop signals before any thread starts, so that every thread
    // inherits the mask and only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    devservice::DevService service(options);
    service.requests().setLogFile(options.stateDirectory + "/requests.log");
    std::string error;
    // Whatever stops the start (the profile, a taken port, the state folder)
    // is the caller's setup to mend, as a wrong argument is.
    if (!service.start(&error)) {
        std::fprintf(stderr, "lyrano-devservice: %s\n", error.c_str());
        return 2;
    }
    if (int port = relayPort(service); port <= 0 || !service.startRtmpRelay(port, &error))
        std::fprintf(stderr, "lyrano-devservice: %s; the live rooms have no streams\n",
                     port <= 0 ? "the profile names no live_stream_base port" : error.c_str());
    else if (!service.liveStage().start(&error))
        std::fprintf(stderr, "lyrano-devservice: %s; nobody sings in room %lld\n", error.c_str(),
                     static_cast<long long>(devservice::LiveStage::kRoom));
    // A state kept from a festive start loses the festive pictures on a plain one.
    devservice::OtherRoutes::setFestive(service, festive);
    for (int64_t fid : reviewed)
        std::printf("lyrano-devservice: family %lld %s\n", static_cast<long long>(fid),
                    devservice::FamilyRoutes::approveFamily(service, fid) ? "approved; its leader is told"
                                                                          : "was not waiting for review");
    // What a person needs to walk the main road by hand.
    const std::string take = devservice::SongCatalog(service).roadSongTakePath();
    std::printf("lyrano-devservice: log in as %s / %s; the road song is \"%s\"; its sung take %s\n",
                devservice::LoginRoutes::kSeededUserName, devservice::LoginRoutes::kSeededPassword,
                content::RoadSong::kName, take.c_str());
    std::printf("lyrano-devservice: serving; effective profile %s\n", service.effectiveProfilePath().c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    service.stop();
    return 0;
}
