// The app started by the start script on a real X server: its window is
// there under its name, shows the introduction of a first start and its close
// button ends the app and the stand-in.
#include "support/BuildPaths.h"
#include "support/ChildProgram.h"
#include "support/FreePorts.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool …) would rename gtest's own names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>

namespace {

using testing_support::BuildPaths;
using testing_support::ChildProgram;

bool onPath(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The colour at the middle of the window's bottom edge, 20 pixels up, as
// 0xRRGGBB; -1 when it cannot be read.
long bottomMiddlePixel(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return -1;
    XImage* image =
        XGetImage(display, window, attributes.width / 2, attributes.height - 20, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return -1;
    long pixel = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return pixel;
}

// What a window manager's close button does: ask the window to delete itself.
void pressCloseButton(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

TEST(WindowStart, windowShowsTheIntroductionAndItsCloseButtonEndsAppAndStandIn) {
    if (!onPath("Xvfb") || !onPath("xwininfo"))
        GTEST_SKIP() << "Xvfb or xwininfo is missing";
    testing_support::TempHome folder;
    // Xvfb writes the display number it chose on a line of its own once it takes connections.
    ChildProgram server({"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x1400x24"});
    std::string number = server.waitForMatch(std::regex("(?:^|\\n)([0-9]+)\\n"));
    ASSERT_FALSE(number.empty()) << server.output();
    const std::string screen = ":" + number;

    const std::string profile = testing_support::profileOnFreePorts(folder.path());
    const int apiPort = testing_support::profilePort(profile, "api");
    ChildProgram run(
        {BuildPaths::runWithStandIn(), BuildPaths::devServiceProgram(), BuildPaths::appProgram()},
        {{"DISPLAY", screen},
         {"SDL_VIDEODRIVER", std::nullopt},
         {"LYRANO_HEADLESS", std::nullopt},
         {"LYRANO_AUDIO", "virtual"},
         {"LYRANO_HOME", folder.path()},
         {"LYRANO_SERVICE_PROFILE", profile}},
        true);
    ASSERT_TRUE(run.waitFor("running in its window")) << run.output();

    ChildProgram info({"xwininfo", "-display", screen, "-name", "Lyrano"});
    ASSERT_EQ(info.wait(), 0) << info.output();
    std::smatch id;
    ASSERT_TRUE(std::regex_search(info.output(), id, std::regex("Window id: (0x[0-9a-f]+) \"Lyrano\"")))
        << info.output();
    Window window = std::stoul(id[1].str(), nullptr, 16);

    Display* display = XOpenDisplay(screen.c_str());
    ASSERT_TRUE(display);
    // The introduction fades in soon after the window opens: its red stage
    // fills the bottom of the window.
    const long stage = 0xE13138;
    long shown = -1;
    for (int i = 0; i < 300 && shown != stage; ++i) {
        shown = bottomMiddlePixel(display, window);
        if (shown != stage)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(shown, stage);

    pressCloseButton(display, window);
    XCloseDisplay(display);
    EXPECT_EQ(run.wait(), 0) << run.output();
    EXPECT_NE(run.output().find("lyrano: bye"), std::string::npos) << run.output();
    EXPECT_FALSE(testing_support::loopbackPortListening(apiPort)) << "the stand-in still runs";
    server.signal(SIGTERM);
    server.wait();
}

} // namespace
