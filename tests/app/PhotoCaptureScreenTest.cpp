/*
 * Checks that loading the view of VLPhotoCaptureViewController starts the camera once, stops it
 * once and leaves no preview view in the window. The test installs a CountingCamera through
 * setSourceMaker and reads its counters afterwards.
 */
#include "ShellFixture.h"

#include "app/Base/VLPhotoCaptureViewController.h"
#include "platform/media/VideoCamera.h"
#include "platform/media/VideoPreviewView.h"

#include <atomic>

namespace {

// A camera that gives a picture as soon as it starts and counts its openings
// and closings.
class CountingCamera : public platform::CameraSource {
public:
    // The handler runs inside this call, before start returns. The frame buffer has four bytes for
    // each pixel, all set to 128.
    bool start(FrameHandler handler, std::string&) override {
        ++starts;
        platform::VideoFrame frame;
        frame.width = kWidth;
        frame.height = kHeight;
        frame.bgra.assign(static_cast<size_t>(kWidth) * kHeight * 4, 128);
        handler(std::move(frame));
        return true;
    }
    void stop() override { ++stops; }
    std::string name() const override { return "counting"; }

    // Atomic, so the counts stay well defined if the camera is driven from another thread.
    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
};

// Searches the whole tree below the view, depth first; the view itself is not tested.
bool holdsAPreview(const UIView& view) {
    for (const auto& child : view.subviews())
        if (dynamic_cast<platform::VideoPreviewView*>(child.get()) || holdsAPreview(*child))
            return true;
    return false;
}

class PhotoCaptureScreenTest : public ShellFixture {
protected:
    // The source maker is global to VideoCamera, so it is cleared before the next test can pick up
    // this camera.
    void TearDown() override {
        platform::VideoCamera::setSourceMaker(nullptr);
        ShellFixture::TearDown();
    }
};

TEST_F(PhotoCaptureScreenTest, loadingTheViewRunsTheCameraOnlyWhileItLoadsAndShowsNoPreview) {
    auto camera = std::make_shared<CountingCamera>();
    // The maker hands out the same shared camera each time, so the test's own pointer sees every
    // start and stop.
    platform::VideoCamera::setSourceMaker([camera] { return camera; });
    auto screen = std::make_shared<VLPhotoCaptureViewController>();
    window->setRootViewController(screen);
    screen->view()->layoutIfNeeded();
    EXPECT_EQ(camera->starts, 1);
    EXPECT_EQ(camera->stops, 1) << "closed again before the load returned";
    EXPECT_FALSE(holdsAPreview(*window));
    window->setRootViewController(nullptr);
}

} // namespace
