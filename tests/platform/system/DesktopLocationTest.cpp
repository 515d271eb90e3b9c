// The location manager asking the desktop's location service: a scripted
// GeoClue2 service on a private bus that the manager takes for the system bus.
#include "platform/foundation/RunLoop.h"
#include "platform/system/CLLocationManager.h"
#include "platform/system/GeoClueLocator.h"
#include "platform/system/LocationSimulator.h"
#include "support/BuildPaths.h"
#include "support/ChildProgram.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <iomanip>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::BuildPaths;
using testing_support::ChildProgram;

// Writes down each answer: "fix 31.2304,121.4737" or "fail 1".
class AnswerLog : public CLLocationManagerDelegate {
public:
    // All locations of one call go into a single line, so the number of answers is the number of
    // delegate calls.
    void didUpdateLocations(CLLocationManager&, const std::vector<CLLocation>& locations) override {
        std::ostringstream line;
        // The default of six significant digits would turn 121.4737 into 121.474.
        line << "fix" << std::setprecision(10);
        for (const auto& location : locations)
            line << " " << location.coordinate.latitude << "," << location.coordinate.longitude;
        answers.push_back(line.str());
    }
    void didFailWithError(CLLocationManager&, const NSError& error) override {
        answers.push_back("fail " + std::to_string(error.code));
    }
    std::vector<std::string> answers;
};

// Each test picks the mode of the scripted service, starts an update and reads the answers from
// the log. Two kinds of time are in play: the manager's pauses and patience follow the virtual
// clock and pass only through advance(), while the seconds given to the waiting helpers are real
// time for the bus and the child programs.
class DesktopLocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = platform::RunLoop::main().useVirtualClock();
        platform::LocationSimulator::shared().reset();
        // A location set in the surrounding environment would win over the service, so it has to
        // be out of the way.
        env.set("LYRANO_LOCATION", nullptr);
        // With --nofork the daemon stays the child itself, so that resetting the pointer ends it.
        // It prints its address on standard output, where the next line picks it up.
        bus = std::make_unique<ChildProgram>(
            std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"});
        address = bus->waitForMatch(std::regex("(unix:[^\\n]+)\\n"), 10);
        ASSERT_FALSE(address.empty()) << bus->output();
        // Has to be set before the manager first asks, or it would turn to the machine's real
        // system bus.
        env.set("DBUS_SYSTEM_BUS_ADDRESS", address.c_str());
        manager = std::make_shared<CLLocationManager>();
        manager->setDesiredAccuracy(kCLLocationAccuracyNearestTenMeters);
        manager->setDistanceFilter(10);
        manager->setDelegate(log);
    }
    void TearDown() override {
        // SetUp() may have stopped at its assertion before the manager was made.
        if (manager)
            manager->stopUpdatingLocation();
        manager.reset();
        // The service is a client of the bus, so it goes first.
        service.reset();
        bus.reset();
        platform::LocationSimulator::shared().reset();
    }

    // The scripted service in a mode of its own ("answer", "hold", "refuse") at Shanghai.
    void startService(const std::string& mode) {
        service = std::make_unique<ChildProgram>(
            std::vector<std::string>{BuildPaths::geoClueStandIn(), address, mode, "31.2304", "121.4737"});
        // Waits until the service reports itself ready; a question asked earlier could find nobody
        // on the bus and fail.
        ASSERT_TRUE(service->waitFor("ready", 10)) << service->output();
    }
    // Reads what the service printed until the line came, or the seconds passed.
    bool serviceSaid(const std::string& line, double seconds = 10) {
        // The line break keeps a value from matching the start of a longer one, such as
        // "DistanceThreshold=10" in "DistanceThreshold=100".
        return service->waitFor(line + "\n", seconds);
    }
    // Runs the main loop, the clock standing, until the manager answered or the seconds passed.
    bool answered(double seconds = 20) {
        return platform::RunLoop::main().runUntil([&] { return !log->answers.empty(); }, seconds);
    }
    // The first answer of an update, which then stops.
    std::string firstAnswer() {
        manager->startUpdatingLocation();
        answered();
        manager->stopUpdatingLocation();
        // Reads the oldest entry of the log, so a test that asks more than once must clear the log
        // in between.
        return log->answers.empty() ? "(none)" : log->answers.front();
    }

    testing_support::ScopedEnvironment env;
    std::shared_ptr<platform::VirtualClock> clock;
    std::unique_ptr<ChildProgram> bus;
    std::unique_ptr<ChildProgram> service;
    std::string address;
    std::shared_ptr<AnswerLog> log = std::make_shared<AnswerLog>();
    std::shared_ptr<CLLocationManager> manager;
};

TEST_F(DesktopLocationTest, theServicesPositionComesAsAFixForThisProgramAtTheAccuracyAsked) {
    startService("answer");
    EXPECT_EQ(firstAnswer(), "fix 31.2304,121.4737");
    // The service knows the program by name and the accuracy asked; one position stops it.
    ASSERT_TRUE(serviceSaid("stop")) << service->output();
    EXPECT_TRUE(serviceSaid(std::string("set DesktopId=") + platform::GeoClueLocator::kDesktopId));
    // Follows from the ten metres set in SetUp(), which map to level 8; the threshold below is the
    // distance filter handed on.
    EXPECT_TRUE(serviceSaid("set RequestedAccuracyLevel=8")) << service->output();
    EXPECT_TRUE(serviceSaid("set DistanceThreshold=10")) << service->output();
}

TEST_F(DesktopLocationTest, aManagerThatGoesOnUpdatingAsksAgainOnlyAfterThePause) {
    startService("answer");
    manager->startUpdatingLocation();
    ASSERT_TRUE(answered());
    // The condition never holds, so the loop just runs for 0.3 real seconds, time enough for an
    // unwanted second answer to show. The virtual clock stands still meanwhile.
    platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(log->answers.size(), 1u) << "no second question at once";
    // Only now does the pause pass for the manager, and the second question may go out.
    clock->advance(CLLocationManager::kDesktopInterval);
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return log->answers.size() == 2; }, 20));
    EXPECT_EQ(log->answers[1], "fix 31.2304,121.4737");
}

TEST_F(DesktopLocationTest, aRefusalIsDeniedAndNoServiceOrNoBusLeavesThePositionUnknown) {
    startService("refuse");
    // The codes are those of Core Location: 1 is denied, 0 is location unknown. Only a refusal
    // counts as denied; a missing service or bus must not look like the user's decision.
    EXPECT_EQ(firstAnswer(), "fail 1");
    EXPECT_TRUE(serviceSaid("refused")) << service->output();

    service.reset();
    log->answers.clear();
    EXPECT_EQ(firstAnswer(), "fail 0") << "the bus without the service";

    bus.reset();
    // The old address is replaced by a socket path that does not exist, so that connecting itself
    // fails, unlike the case above, where the bus runs without the service.
    env.set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/lyrano-no-bus");
    log->answers.clear();
    EXPECT_EQ(firstAnswer(), "fail 0") << "no bus";
}

TEST_F(DesktopLocationTest, aLateAnswerIsWaitedForWithinThePatience) {
    startService("hold");
    manager->startUpdatingLocation();
    platform::RunLoop::main().runPending(); // the manager turns to the service
    // The question must have reached the service before the clock moves, otherwise the advance
    // would not measure the wait for its answer.
    ASSERT_TRUE(serviceSaid("start")) << service->output();
    EXPECT_FALSE(answered(0.3)) << "the service has said nothing yet";
    // One short of the patience: the manager must still be waiting, so neither a failure nor a fix
    // may come.
    clock->advance(CLLocationManager::kDesktopPatience - 1);
    EXPECT_FALSE(answered(0.3));
    // The signal makes the holding service send its position.
    service->signal(SIGUSR1);
    ASSERT_TRUE(answered());
    EXPECT_EQ(log->answers.front(), "fix 31.2304,121.4737");
}

TEST_F(DesktopLocationTest, noAnswerWithinThePatienceIsAFailureAndTheLateOneIsDropped) {
    startService("hold");
    manager->startUpdatingLocation();
    platform::RunLoop::main().runPending(); // the manager turns to the service
    ASSERT_TRUE(serviceSaid("start")) << service->output();
    // The full patience passes with the service still silent, so the manager gives up with code 0.
    clock->advance(CLLocationManager::kDesktopPatience);
    ASSERT_TRUE(answered());
    manager->stopUpdatingLocation();
    EXPECT_EQ(log->answers, (std::vector<std::string>{"fail 0"}));
    service->signal(SIGUSR1);
    // Shows that the position was really sent. Without this the unchanged log below could simply
    // mean that the service had not answered yet.
    EXPECT_TRUE(serviceSaid("located"));
    platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(log->answers, (std::vector<std::string>{"fail 0"}));
}

TEST_F(DesktopLocationTest, theLocationSettingWinsAndTheServiceIsNotAsked) {
    startService("answer");
    // Set while a service that would answer is running, so the differing coordinates tell which
    // source was used.
    env.set("LYRANO_LOCATION", "22.5431,114.0579");
    EXPECT_EQ(firstAnswer(), "fix 22.5431,114.0579");
    // Passes when the line does not come within 0.3 seconds, so the usual ten seconds would only
    // slow the test down.
    EXPECT_FALSE(serviceSaid("client", 0.3)) << service->output();
}

TEST(DesktopLocationLevels, theAccuracyAskedMapsToTheServicesLevel) {
    // The limits are inclusive: 100 metres still asks for GeoClue2's exact level, 8, while 101
    // drops to street level, 6. The coarsest request here, a million metres, gets country level,
    // 1. Core Location writes its best accuracy as -1, so a negative value must map to 8 and not
    // be taken for a small distance by chance.
    const std::pair<double, unsigned> cases[] = {{10, 8},   {100, 8},   {101, 6}, {1000, 6},
                                                 {3000, 5}, {20000, 4}, {1e6, 1}, {-1, 8}};
    for (const auto& [metres, level] : cases)
        EXPECT_EQ(platform::GeoClueLocator::accuracyLevel(metres), level) << metres;
}

} // namespace
