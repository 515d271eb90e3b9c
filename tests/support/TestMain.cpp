// Every test process runs with LYRANO_HOME set to a fresh folder of its own,
// and with the main run loop bound to the test thread and reset between tests;
// the reply census judges what each test reads against that test's replies.
// The system bus is one that is not there, so that no test (nor a program it
// starts) asks the machine's own location service; tests that want a
// location service start one on a bus of their own.
#include "platform/foundation/ReplyCensus.h"
#include "platform/foundation/RunLoop.h"
#include "support/ReplyCensusCheck.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class FreshMainLoop : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        platform::RunLoop::main().resetForTesting();
        platform::ReplyCensus::forgetReplies();
    }
    void OnTestEnd(const ::testing::TestInfo&) override { platform::RunLoop::main().resetForTesting(); }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // A test that runs part of itself as a child program hands the child its
    // own folder, so that both see one app state.
    std::unique_ptr<testing_support::TempHome> home;
    std::string homePath;
    if (const char* shared = std::getenv(testing_support::kSharedHomeVariable); shared && *shared) {
        homePath = shared;
    } else {
        home = std::make_unique<testing_support::TempHome>();
        homePath = home->path();
    }
    setenv("LYRANO_HOME", homePath.c_str(), 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + homePath + "/no-system-bus").c_str(), 1);
    platform::RunLoop::main();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshMainLoop);
    ::testing::AddGlobalTestEnvironment(
        new testing_support::ReplyCensusCheck(std::filesystem::path(argv[0]).filename()));
    int result = RUN_ALL_TESTS();
    home.reset();
    return result;
}
