#include "UiTest.h"

#include "platform/ui/SdlWindowHost.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "support/ScopedEnvironment.h"

#include <SDL2/SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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

// SDL counts its starts: every host opened since adds one. SDL's video
// connects to a display when it starts, so it is shut down entirely before a
// test's own server replaces the display and before that server goes.
void shutSdlVideo() {
    for (int i = 0; i < 1000 && SDL_WasInit(SDL_INIT_VIDEO); ++i)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// An X server of its own (Xvfb) with one screen of the given size ("800x1400x24"),
// stopped when the object dies.
class XServer {
public:
    explicit XServer(const std::string& screen) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",    "-displayfd", fd.c_str(),     "-nolisten", "tcp",
                              "-screen", "0",          screen.c_str(), nullptr};
        if (posix_spawnp(&m_pid, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            m_pid = -1;
        close(fds[1]);
        // Xvfb writes its display number once it takes connections.
        char number[16] = {};
        ssize_t n = m_pid > 0 ? read(fds[0], number, sizeof number - 1) : 0;
        close(fds[0]);
        if (n > 0)
            m_display = ":" + std::string(number, strcspn(number, "\n"));
    }
    ~XServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Empty when the server did not start.
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// A real X server, clicked by xdotool and read back by xwd.
class SdlX11Test : public UiTest {
protected:
    void SetUp() override {
        if (!onPath("Xvfb") || !onPath("xdotool") || !onPath("xwd"))
            GTEST_SKIP() << "Xvfb, xdotool or xwd is missing";
        shutSdlVideo();
        m_server = std::make_unique<XServer>("800x1400x24");
        m_display = m_server->display();
        ASSERT_FALSE(m_display.empty());
        setenv("DISPLAY", m_display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        UiTest::SetUp();
    }
    void TearDown() override {
        if (m_server) {
            UiTest::TearDown();
            shutSdlVideo();
            unsetenv("SDL_VIDEODRIVER");
            m_server.reset();
        }
    }
    std::unique_ptr<XServer> m_server;
    std::string m_display;
};

TEST_F(SdlX11Test, clickOnTheWindowTapsTheViewAndTheScreenShowsTheFrameAtEveryZoom) {
    auto target = coloredView(CGRectMake(100, 100, 100, 100), UIColor::redColor());
    window->addSubview(target);
    bool tapped = false;
    target->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer&) { tapped = true; }));
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        tapped = false;
        std::string error;
        auto sdl = platform::SdlWindowHost::create(zoom, &error);
        ASSERT_TRUE(sdl) << error;
        platform::Compositor::shared().setHost(sdl);
        sdl->pumpEvents();
        platform::Compositor::shared().renderFrameNow();
        sdl->pumpEvents();
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(sdl->window(), &wx, &wy);

        // Points 150,150 lie in the view, 50,50 outside it.
        std::vector<uint8_t> screen = runAndRead("xwd -root -silent -display " + m_display);
        expectColor(xwdPixel(screen, wx + 150 * zoom, wy + 150 * zoom), kRed, 2);
        expectColor(xwdPixel(screen, wx + 50 * zoom, wy + 50 * zoom), kWhite, 2);

        std::string click = "xdotool mousemove " + std::to_string(wx + 150 * zoom) + " " +
                            std::to_string(wy + 150 * zoom) + " click 1";
        ASSERT_EQ(std::system(click.c_str()), 0);
        for (int i = 0; i < 400 && !tapped; ++i)
            sdl->wait(0.05); // the X server's events arrive in their own time
        EXPECT_TRUE(tapped);
        platform::Compositor::shared().setHost(host);
    }
}

} // namespace

namespace {

// A window opened with no zoom asked fits the display it opens on, its title
// bar included; LYRANO_WINDOW_ZOOM still chooses. Each case is a display of
// its own, to which SDL's video connects anew.
class SdlDisplayZoomTest : public UiTest {
protected:
    void TearDown() override {
        UiTest::TearDown();
        unsetenv("SDL_VIDEODRIVER");
    }
};

TEST_F(SdlDisplayZoomTest, windowOpensAtTheLargestWholeZoomThatFitsTheDisplay) {
    if (!onPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is missing";
    struct Case {
        const char* screen;
        int width;
        int height;
        const char* asked;
        double zoom;
    };
    const Case cases[] = {
        {"1920x1080x24", 1920, 1080, nullptr, 1}, {"3840x2160x24", 3840, 2160, nullptr, 3},
        {"2560x1440x24", 2560, 1440, nullptr, 2}, {"1024x600x24", 1024, 600, nullptr, 1},
        {"1920x1080x24", 1920, 1080, "2", 2},     {"3840x2160x24", 3840, 2160, "tiny", 3},
    };
    const CGSize points = UIScreen::mainScreen().bounds().size;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + (c.asked ? c.asked : "-"));
        shutSdlVideo();
        XServer server(c.screen);
        ASSERT_FALSE(server.display().empty());
        testing_support::ScopedEnvironment env;
        env.set("DISPLAY", server.display().c_str());
        env.set("SDL_VIDEODRIVER", "x11");
        env.set("LYRANO_WINDOW_ZOOM", c.asked);
        std::string error;
        auto sdl = platform::SdlWindowHost::create(0, &error);
        ASSERT_TRUE(sdl) << error;
        EXPECT_DOUBLE_EQ(sdl->zoom(), c.zoom);
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowSize(sdl->window(), &w, &h);
        SDL_GetWindowPosition(sdl->window(), &x, &y);
        EXPECT_EQ(w, static_cast<int>(points.width * c.zoom));
        EXPECT_EQ(h, static_cast<int>(points.height * c.zoom));
        if (c.height >= h) {
            EXPECT_GE(y, 0) << "the window's top is on the display";
            EXPECT_LE(y + h, c.height) << "and its bottom too";
        }
        sdl.reset();
        shutSdlVideo();
    }
}

} // namespace
