// The app and the stand-in started as a user starts them: the real programs,
// and the script that starts the stand-in before the app. Each way a start can
// go wrong ends in one line that names the cause, and writes nothing.
#include "support/BuildPaths.h"
#include "support/ChildProgram.h"
#include "support/FreePorts.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using testing_support::BuildPaths;
using testing_support::ChildProgram;
using testing_support::profileOnFreePorts;
namespace fs = std::filesystem;

const std::string kApp = BuildPaths::appProgram();
const std::string kStandIn = BuildPaths::devServiceProgram();
const std::string kRunWithStandIn = BuildPaths::runWithStandIn();

// Everything in the folder, as paths below it.
std::vector<std::string> filesBelow(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        found.push_back(fs::relative(entry.path(), folder).string());
    std::sort(found.begin(), found.end());
    return found;
}

std::string lastLine(const std::string& output) {
    std::string text = output.substr(0, output.find_last_not_of('\n') + 1);
    return text.substr(text.rfind('\n') + 1);
}

// Each test runs in a fresh folder that also stands for the user's home, so
// a file written outside the places it should go is seen.
class ProgramStartTest : public ::testing::Test {
protected:
    ChildProgram::Environment environment(const std::string& home) {
        return {{"HOME", folder.path()},
                {"XDG_DATA_HOME", std::nullopt},
                {"XDG_CACHE_HOME", std::nullopt},
                {"XDG_CONFIG_HOME", std::nullopt},
                {"TMPDIR", folder.path() + "/tmp"},
                {"DISPLAY", std::nullopt},
                {"WAYLAND_DISPLAY", std::nullopt},
                {"LYRANO_AUDIO", "virtual"},
                {"LYRANO_HOME", home}};
    }
    std::string write(const std::string& name, const std::string& text) {
        std::string path = folder.path() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    nlohmann::json shippedProfile() {
        std::ifstream file(profileOnFreePorts(folder.path()));
        return nlohmann::json::parse(file);
    }

    testing_support::TempHome folder;
};

// A profile neither program can use stops both at once with the same reason
// and exit code 2, before either writes a file.
TEST_F(ProgramStartTest, unusableProfileStopsBothProgramsWithTheSameLine) {
    fs::create_directories(folder.path() + "/tmp");
    auto withoutApi = shippedProfile();
    withoutApi["roles"].erase("api");
    auto withoutSigning = shippedProfile();
    withoutSigning["constants"].erase("sign_constant");
    auto portless = shippedProfile();
    portless["roles"]["pay"].erase("port");
    struct Case {
        std::string profile;
        std::string reason;
    };
    const Case cases[] = {
        {folder.path() + "/absent.json", "cannot open it (No such file or directory)"},
        {folder.path(), "cannot read it (Is a directory)"},
        {write("broken.json", "{\n  \"roles\": {\n    \"api\": }\n}\n"),
         "not JSON: line 3, column 12: syntax error while parsing value"},
        {write("list.json", "[1, 2]"), "not a JSON object"},
        {write("no-api.json", withoutApi.dump()), "no \"api\" role"},
        {write("no-signing.json", withoutSigning.dump()), "no constant \"sign_constant\""},
        {write("portless.json", portless.dump()),
         "the role \"pay\" needs a scheme (http or https), a host and a port from 1 to 65535"},
    };
    // All of them start at once: each is a program start of its own.
    const auto before = filesBelow(folder.path());
    const std::string home = folder.path() + "/home";
    std::vector<std::unique_ptr<ChildProgram>> apps, standIns;
    for (const auto& c : cases) {
        auto variables = environment(home);
        variables["LYRANO_SERVICE_PROFILE"] = c.profile;
        apps.push_back(std::make_unique<ChildProgram>(std::vector<std::string>{kApp}, variables));
        standIns.push_back(std::make_unique<ChildProgram>(
            std::vector<std::string>{kStandIn, "--profile", c.profile, "--state", home + "/devservice"},
            environment(home)));
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        ChildProgram& app = *apps[i];
        ChildProgram& standIn = *standIns[i];
        EXPECT_EQ(app.wait(), 2) << app.output();
        EXPECT_EQ(standIn.wait(), 2) << standIn.output();
        const std::string line = lastLine(app.output());
        EXPECT_TRUE(line.starts_with("lyrano: service profile " + cases[i].profile + ": " + cases[i].reason))
            << line;
        EXPECT_EQ(app.output(), line + "\n");
        EXPECT_EQ(standIn.output(),
                  "lyrano-devservice: " + line.substr(std::string("lyrano: ").size()) + "\n");
    }
    EXPECT_EQ(filesBelow(folder.path()), before);
}

// A port that is taken stops the stand-in with the reason, and with the pid of
// the holder when that is another stand-in.
TEST_F(ProgramStartTest, takenPortStopsTheStandInNamingTheHolder) {
    std::string profile = profileOnFreePorts(folder.path());
    ChildProgram first({kStandIn, "--profile", profile, "--state", folder.path() + "/first"},
                       environment(folder.path() + "/home"));
    ASSERT_TRUE(first.waitFor("serving")) << first.output();
    ChildProgram second({kStandIn, "--profile", profile, "--state", folder.path() + "/second"},
                        environment(folder.path() + "/home"));
    EXPECT_EQ(second.wait(), 2) << second.output();
    std::string line = lastLine(second.output());
    EXPECT_TRUE(line.starts_with("lyrano-devservice: cannot bind 127.0.0.1:")) << line;
    EXPECT_TRUE(line.ends_with(": the address is in use by another lyrano-devservice (pid " +
                               std::to_string(first.pid()) +
                               "); stop it, or give this one a profile with other ports"))
        << line;
    EXPECT_EQ(second.output(), line + "\n");
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(), 0) << first.output();

    // A port held by a program that is no stand-in (this test) is named as such.
    profile = profileOnFreePorts(folder.path());
    int port = testing_support::profilePort(profile, "api");
    int holder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(holder, 1), 0);
    ChildProgram third({kStandIn, "--profile", profile, "--state", folder.path() + "/third"},
                       environment(folder.path() + "/home"));
    EXPECT_EQ(third.wait(), 2) << third.output();
    EXPECT_EQ(third.output(),
              "lyrano-devservice: cannot bind 127.0.0.1:" + std::to_string(port) +
                  ": the address is in use by another program; another stand-in may be running\n");
    close(holder);
}

// The start script with the caller's profile and LYRANO_HOME: the stand-in
// serves that profile and keeps its state under LYRANO_HOME beside the app's
// files, nothing lands anywhere else, and Ctrl-C ends both with exit code 0.
TEST_F(ProgramStartTest, startScriptServesTheCallersProfileAndKeepsAllFilesUnderLyranoHome) {
    std::string profile = profileOnFreePorts(folder.path());
    fs::create_directories(folder.path() + "/tmp");
    auto before = filesBelow(folder.path());
    std::string home = folder.path() + "/home";
    auto variables = environment(home);
    variables["LYRANO_SERVICE_PROFILE"] = profile;
    ChildProgram run({kRunWithStandIn, kStandIn, kApp}, variables, true);
    ASSERT_TRUE(run.waitFor("running headless")) << run.output();
    const std::string effective = home + "/devservice/effective-profile.json";
    EXPECT_NE(run.output().find("effective profile " + effective + "\n"), std::string::npos) << run.output();
    std::ifstream given(profile), served(effective);
    EXPECT_EQ(nlohmann::json::parse(served)["roles"], nlohmann::json::parse(given)["roles"]);
    const int apiPort = testing_support::profilePort(profile, "api");
    EXPECT_TRUE(testing_support::loopbackPortListening(apiPort));

    run.signal(SIGINT);
    EXPECT_EQ(run.wait(), 0) << run.output();
    EXPECT_NE(run.output().find("lyrano: bye"), std::string::npos) << run.output();
    EXPECT_FALSE(testing_support::loopbackPortListening(apiPort)) << "the stand-in still runs";
    auto after = filesBelow(folder.path());
    std::erase_if(after, [](const std::string& path) { return path.starts_with("home"); });
    EXPECT_EQ(after, before);
    for (const char* kept : {"devservice/state.sqlite", "Documents", "Library"})
        EXPECT_TRUE(fs::exists(home + "/" + kept)) << kept;
}

// A SIGTERM sent to the start script alone, as a service manager or a closed
// terminal sends it, ends the app as Ctrl-C does, and the stand-in with it.
TEST_F(ProgramStartTest, startScriptTerminatedAloneEndsTheAppAndTheStandIn) {
    std::string profile = profileOnFreePorts(folder.path());
    fs::create_directories(folder.path() + "/tmp");
    auto variables = environment(folder.path() + "/home");
    variables["LYRANO_SERVICE_PROFILE"] = profile;
    ChildProgram run({kRunWithStandIn, kStandIn, kApp}, variables, true);
    ASSERT_TRUE(run.waitFor("running headless")) << run.output();
    const int apiPort = testing_support::profilePort(profile, "api");
    ::kill(run.pid(), SIGTERM);
    EXPECT_EQ(run.wait(120), 0) << run.output();
    EXPECT_NE(run.output().find("lyrano: bye"), std::string::npos) << run.output();
    EXPECT_FALSE(testing_support::loopbackPortListening(apiPort)) << "the stand-in still runs";
}

// A profile the stand-in refuses ends the start script with the stand-in's
// line and exit code, and the app never starts.
TEST_F(ProgramStartTest, startScriptStopsOnAProfileTheStandInRefuses) {
    std::string home = folder.path() + "/home";
    auto variables = environment(home);
    variables["LYRANO_SERVICE_PROFILE"] = folder.path() + "/absent.json";
    ChildProgram run({kRunWithStandIn, kStandIn, kApp}, variables, true);
    EXPECT_EQ(run.wait(), 2) << run.output();
    EXPECT_EQ(run.output(), "lyrano-devservice: service profile " + folder.path() +
                                "/absent.json: cannot open it (No such file or directory)\n");
    EXPECT_FALSE(fs::exists(home));
}

// The screenshot command answers --help with its usage and every scene, and a
// wrong argument with its usage and exit code 2.
TEST_F(ProgramStartTest, screenshotCommandTellsItsUsageAndScenes) {
    ChildProgram list({BuildPaths::screenshotProgram(), "--list"}, environment(folder.path()));
    ASSERT_EQ(list.wait(), 0) << list.output();
    ASSERT_FALSE(list.output().empty());
    struct Case {
        const char* argument;
        int exitCode;
        bool listsScenes;
    };
    for (const Case& c : {Case{"--help", 0, true}, Case{"-h", 0, true}, Case{"--bogus", 2, false}}) {
        ChildProgram program({BuildPaths::screenshotProgram(), c.argument}, environment(folder.path()));
        EXPECT_EQ(program.wait(), c.exitCode) << c.argument;
        EXPECT_TRUE(program.output().starts_with("usage: lyrano-screenshot SCENE")) << program.output();
        EXPECT_EQ(program.output().find(list.output()) != std::string::npos, c.listsScenes)
            << program.output();
    }
}

} // namespace
