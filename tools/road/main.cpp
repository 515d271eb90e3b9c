// lyrano-road: the app started exactly as lyrano starts it, with the main road
// played on top through the window's input path on the real clock. Each step
// prints a line; with --shots a PNG of each step goes into that folder. The
// exit code is 0 when every step passed, 1 when one missed its deadline.
#include "MainRoad.h"

#include "app/program/LyranoProgram.h"
#include "devservice/content/RoadSong.h"
#include "devservice/server/LoginRoutes.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr double kPollInterval = 0.05;

// Polls the road from the main loop until it ends, then ends the program.
void pollLater(MainRoad& road) {
    DispatchQueue::main()->after(kPollInterval, [&road] {
        road.poll();
        if (road.driver().finished())
            platform::RunLoop::main().stop();
        else
            pollLater(road);
    });
}

} // namespace

int main(int argc, char** argv) {
    std::string shots;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc) {
            shots = argv[++i];
        } else {
            std::fprintf(stderr, "usage: lyrano-road [--shots FOLDER]\n");
            return 2;
        }
    }
    MainRoad road({devservice::LoginRoutes::kSeededUserName, devservice::LoginRoutes::kSeededPassword},
                  content::RoadSong::kName);
    if (!shots.empty())
        road.driver().setShotFolder(shots);
    LyranoProgram::Options options;
    options.afterLaunch = [&road](const auto&) { pollLater(road); };
    const int code = LyranoProgram::run(options);
    if (code != 0)
        return code;
    return road.driver().state() == RoadDriver::State::Passed ? 0 : 1;
}
