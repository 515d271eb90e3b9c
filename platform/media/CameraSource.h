#pragma once

#include "platform/media/VideoFrame.h"

#include <functional>
#include <string>

namespace platform {

// Where camera pictures come from: a real device or the synthetic pattern.
// Frames arrive in portrait, kWidth × kHeight, BGRA, each with the source's
// own timestamp in seconds; the handler runs on the source's thread (or, for
// a stepped source, on the thread that steps it).
class CameraSource {
public:
    using FrameHandler = std::function<void(VideoFrame&& frame)>;
    // The 640 × 480 preset turned to portrait.
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 640;
    static constexpr int kFramesPerSecond = 30;

    virtual ~CameraSource() = default;
    // False with a reason when the device cannot be opened.
    virtual bool start(FrameHandler handler, std::string& error) = 0;
    // Returns once no handler call is running or will come.
    virtual void stop() = 0;
    virtual std::string name() const = 0;
};

} // namespace platform
