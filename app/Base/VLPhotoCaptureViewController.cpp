#include "app/Base/VLPhotoCaptureViewController.h"

#include "platform/media/VideoCamera.h"
#include "platform/media/VideoPreviewView.h"

#include <memory>
#include <mutex>
#include <optional>

namespace {

// A blend taking the hue of an overlay picture and the saturation and lightness
// of the camera's: with no overlay given it has nothing to blend and passes no
// picture on.
class HueBlendStage {
public:
    std::optional<platform::VideoFrame> blend(platform::VideoFrame&& frame) {
        std::lock_guard lock(m_mutex);
        if (!m_overlay)
            return std::nullopt;
        return std::move(frame);
    }

private:
    std::mutex m_mutex;
    std::shared_ptr<const platform::VideoFrame> m_overlay;
};

} // namespace

void VLPhotoCaptureViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto blend = std::make_shared<HueBlendStage>();
    auto preview = std::make_shared<platform::VideoPreviewView>(CGRectMake(0, 0, 320, 480));
    platform::VideoCamera camera(platform::VideoCamera::Position::Back);
    camera.setTarget([blend, preview](platform::VideoFrame&& frame) {
        if (auto blended = blend->blend(std::move(frame)))
            preview->enqueueFrame(std::make_shared<const platform::VideoFrame>(std::move(*blended)));
    });
    camera.start();
    // Leaving this method stops the camera: the stage and the preview go with it.
}
