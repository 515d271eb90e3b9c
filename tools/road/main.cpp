// lyrano-road: the app started exactly as lyrano starts it, with a road
// (the main road unless --road names another) played on top through the
// window's input path on the real clock. Each step prints a line; with
// --shots a PNG of each step goes into that folder. The exit code is 0 when
// every step passed, 1 when one missed its deadline, 2 for a wrong call. A
// road may end the program at once and start it again to go on (--resume).
#include "RoadCatalog.h"
#include "RoadRestart.h"

#include "app/program/LyranoProgram.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr double kPollInterval = 0.05;

// Polls the road from the main loop until it ends, then ends the program.
void pollLater(Road& road) {
    DispatchQueue::main()->after(kPollInterval, [&road] {
        road.poll();
        if (road.driver().finished())
            platform::RunLoop::main().stop();
        else
            pollLater(road);
    });
}

int usage() {
    std::string roads;
    for (const auto& name : RoadCatalog::names())
        roads += (roads.empty() ? "" : ", ") + name;
    std::fprintf(stderr, "usage: lyrano-road [--road NAME] [--shots FOLDER]\n  roads: %s\n", roads.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string shots;
    std::string name = "main";
    std::optional<std::pair<size_t, std::string>> resume;
    for (int i = 1; i < argc; ++i) {
        size_t step = 0;
        std::string memo;
        if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc)
            shots = argv[++i];
        else if (std::strcmp(argv[i], "--road") == 0 && i + 1 < argc)
            name = argv[++i];
        else if (std::strcmp(argv[i], RoadRestart::kResumeArgument) == 0 && i + 1 < argc &&
                 RoadRestart::parse(argv[++i], step, memo))
            resume = std::pair{step, memo};
        else
            return usage();
    }
    auto road = RoadCatalog::make(name);
    if (!road) {
        std::fprintf(stderr, "lyrano-road: there is no road \"%s\"\n", name.c_str());
        return usage();
    }
    if (!shots.empty())
        road->driver().setShotFolder(shots);
    if (resume)
        road->resume(resume->first, resume->second);
    LyranoProgram::Options options;
    options.afterLaunch = [&road](const auto&) { pollLater(*road); };
    const int code = LyranoProgram::run(options);
    if (code != 0)
        return code;
    return road->driver().state() == RoadDriver::State::Passed ? 0 : 1;
}
