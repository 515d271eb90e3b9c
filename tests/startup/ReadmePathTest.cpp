// The README's road to a running app, with the programs as a user runs them:
// the stand-in program, then the app twice with --run-for and --snapshot,
// headless and in a window on an X server.
#include "support/BuildPaths.h"
#include "support/ChildProgram.h"
#include "support/FreePorts.h"
#include "support/TempHome.h"

#include "platform/graphics/UIImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::BuildPaths;
using testing_support::ChildProgram;

std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

uint32_t colourAt(const UIImage& image, double fx, double fy) {
    RGBA8 p =
        image.pixelAt(static_cast<int>(image.pixelWidth() * fx), static_cast<int>(image.pixelHeight() * fy));
    return (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b;
}

constexpr uint32_t kStageRed = 0xE13138;

class ReadmePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = folder.path() + "/home";
        profile = testing_support::profileOnFreePorts(folder.path());
        standIn = std::make_unique<ChildProgram>(std::vector<std::string>{BuildPaths::devServiceProgram(),
                                                                          "--profile", profile, "--state",
                                                                          home + "/devservice"},
                                                 environment());
        effective = standIn->waitForMatch(std::regex("effective profile (\\S+)\\n"));
        ASSERT_FALSE(effective.empty()) << standIn->output();
    }
    void TearDown() override {
        if (standIn) {
            standIn->signal(SIGTERM);
            standIn->wait();
        }
    }
    ChildProgram::Environment environment() {
        return {
            {"HOME", folder.path()},   {"XDG_DATA_HOME", std::nullopt},      {"XDG_CACHE_HOME", std::nullopt},
            {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},    {"LYRANO_AUDIO", "virtual"},
            {"LYRANO_HOME", home},     {"LYRANO_SERVICE_PROFILE", effective}};
    }
    // One run of the app for five seconds; the last frame as a picture.
    std::shared_ptr<UIImage> runApp(const std::string& shot, ChildProgram::Environment extra = {}) {
        auto variables = environment();
        for (auto& [name, value] : extra)
            variables[name] = value;
        ChildProgram app({BuildPaths::appProgram(), "--run-for", "5", "--snapshot", shot}, variables);
        EXPECT_EQ(app.wait(120), 0) << app.output();
        auto bytes = readAll(shot);
        return UIImage::imageWithData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    testing_support::TempHome folder;
    std::string home, profile, effective;
    std::unique_ptr<ChildProgram> standIn;
};

TEST_F(ReadmePathTest, firstRunShowsTheIntroductionAndTheNextTheTabScreen) {
    auto first = runApp(folder.path() + "/first.png");
    ASSERT_TRUE(first);
    // The introduction: its night sky in the middle, its red stage at the bottom.
    EXPECT_EQ(colourAt(*first, 0.5, 0.98), kStageRed);
    EXPECT_LT(colourAt(*first, 0.5, 0.5) >> 16, 0x60u);

    auto second = runApp(folder.path() + "/second.png");
    ASSERT_TRUE(second);
    // The cover has gone: the tab screen's white page under its bar.
    EXPECT_EQ(colourAt(*second, 0.5, 0.5), 0xFFFFFFu);
    EXPECT_NE(colourAt(*second, 0.5, 0.98), kStageRed);

    std::string log = readAll(home + "/devservice/requests.log");
    EXPECT_NE(log.find(" config /uc/s?m="), std::string::npos) << log;
    EXPECT_NE(log.find(" api /nvl/mobile/GetLoadImg?type=4"), std::string::npos) << log;
}

// SIGTERM quits as the window's close button does: through the background,
// where the app notes its exit, and with exit code 0.
TEST_F(ReadmePathTest, terminatedAppLeavesThroughTheBackground) {
    ChildProgram app({BuildPaths::appProgram()}, environment());
    ASSERT_TRUE(app.waitFor("running headless")) << app.output();
    const std::string events = home + "/Library/Caches/Analytics/events.jsonl";
    EXPECT_EQ(readAll(events).find("\"VL_EXIT\""), std::string::npos);
    app.signal(SIGTERM);
    EXPECT_EQ(app.wait(120), 0) << app.output();
    EXPECT_NE(readAll(events).find("\"VL_EXIT\""), std::string::npos) << readAll(events);
}

bool onPath(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(ReadmePathTest, windowOnAnXServerShowsTheRootScreens) {
    if (!onPath("Xvfb") || !onPath("xwd"))
        GTEST_SKIP() << "Xvfb or xwd is missing";
    ChildProgram server({"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x1400x24"});
    std::string number = server.waitForMatch(std::regex("(?:^|\\n)([0-9]+)\\n"));
    ASSERT_FALSE(number.empty()) << server.output();
    const std::string screen = ":" + number;
    auto variables = environment();
    variables["DISPLAY"] = screen;
    variables["SDL_VIDEODRIVER"] = std::nullopt;
    variables["LYRANO_HEADLESS"] = std::nullopt;
    ChildProgram app({BuildPaths::appProgram(), "--run-for", "8"}, variables);
    ASSERT_TRUE(app.waitFor("running in its window")) << app.output();
    // The introduction's stage shows once the page has faded in.
    const std::string dump = folder.path() + "/root.xwd";
    std::string pixels;
    const std::string stage("\x38\x31\xE1", 3); // blue, green, red in the dump's pixel order
    for (int i = 0; i < 100 && pixels.find(stage) == std::string::npos; ++i) {
        ChildProgram xwd({"xwd", "-root", "-display", screen, "-silent", "-out", dump});
        ASSERT_EQ(xwd.wait(), 0) << xwd.output();
        pixels = readAll(dump);
    }
    EXPECT_NE(pixels.find(stage), std::string::npos);
    EXPECT_EQ(app.wait(120), 0) << app.output();
    server.signal(SIGTERM);
    server.wait();
}

} // namespace
