#include "UiTest.h"

#include "platform/ui/SdlWindowHost.h"
#include "platform/ui/UITapGestureRecognizer.h"

#include <SDL2/SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

bool onPath(const char* tool) {
    std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

std::vector<uint8_t> runAndRead(const std::string& command) {
    std::vector<uint8_t> bytes;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    pclose(pipe);
    return bytes;
}

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// One pixel of an xwd dump of a true-colour screen (24 or 32 bits a pixel).
RGBA8 xwdPixel(const std::vector<uint8_t>& dump, int x, int y) {
    if (dump.size() < 100)
        return {};
    uint32_t headerSize = be32(&dump[0]), byteOrder = be32(&dump[28]), bitsPerPixel = be32(&dump[44]);
    uint32_t bytesPerLine = be32(&dump[48]), colors = be32(&dump[76]);
    size_t offset = headerSize + colors * 12 + size_t(y) * bytesPerLine + size_t(x) * (bitsPerPixel / 8);
    size_t bytes = bitsPerPixel / 8;
    if ((bytes != 3 && bytes != 4) || offset + bytes > dump.size())
        return {};
    const uint8_t* p = &dump[offset];
    uint32_t v = 0;
    for (size_t i = 0; i < bytes; ++i)
        v |= uint32_t(p[i]) << (8 * (byteOrder == 0 ? i : bytes - 1 - i));
    return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
}

// A real X server, clicked by xdotool and read back by xwd.
class SdlX11Test : public UiTest {
protected:
    void SetUp() override {
        if (!onPath("Xvfb") || !onPath("xdotool") || !onPath("xwd"))
            GTEST_SKIP() << "Xvfb, xdotool or xwd is missing";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",    "-displayfd", fd.c_str(),    "-nolisten", "tcp",
                              "-screen", "0",          "800x1400x24", nullptr};
        ASSERT_EQ(posix_spawnp(&m_server, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        close(fds[1]);
        // Xvfb writes its display number once it takes connections.
        char number[16] = {};
        ssize_t n = read(fds[0], number, sizeof number - 1);
        close(fds[0]);
        ASSERT_GT(n, 0);
        m_display = ":" + std::string(number, strcspn(number, "\n"));
        setenv("DISPLAY", m_display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        UiTest::SetUp();
    }
    void TearDown() override {
        if (m_server > 0) {
            UiTest::TearDown();
            unsetenv("SDL_VIDEODRIVER");
            kill(m_server, SIGTERM);
            waitpid(m_server, nullptr, 0);
        }
    }
    pid_t m_server = -1;
    std::string m_display;
};

TEST_F(SdlX11Test, clickOnTheWindowTapsTheViewAndTheScreenShowsTheFrame) {
    auto target = coloredView(CGRectMake(100, 100, 100, 100), UIColor::redColor());
    window->addSubview(target);
    bool tapped = false;
    target->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer&) { tapped = true; }));
    std::string error;
    auto sdl = platform::SdlWindowHost::create(1, &error);
    ASSERT_TRUE(sdl) << error;
    platform::Compositor::shared().setHost(sdl);
    sdl->pumpEvents();
    platform::Compositor::shared().renderFrameNow();
    sdl->pumpEvents();
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(sdl->window(), &wx, &wy);

    std::vector<uint8_t> screen = runAndRead("xwd -root -silent -display " + m_display);
    expectColor(xwdPixel(screen, wx + 150, wy + 150), kRed, 2);
    expectColor(xwdPixel(screen, wx + 50, wy + 50), kWhite, 2);

    std::string click =
        "xdotool mousemove " + std::to_string(wx + 150) + " " + std::to_string(wy + 150) + " click 1";
    ASSERT_EQ(std::system(click.c_str()), 0);
    for (int i = 0; i < 400 && !tapped; ++i)
        sdl->wait(0.05); // the X server's events arrive in their own time
    EXPECT_TRUE(tapped);
}

} // namespace
