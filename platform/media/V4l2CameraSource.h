#pragma once

#include "platform/media/CameraSource.h"

#include <atomic>
#include <thread>

struct AVCodecContext;
struct AVFormatContext;
struct SwsContext;

namespace platform {

// A real camera through libavdevice's v4l2 input at 640 × 480 and 30 frames
// per second: packets decoded by libavcodec, converted to BGRA by libswscale
// and turned a quarter clockwise to portrait. Timestamps are seconds since
// the first frame on the steady clock.
class V4l2CameraSource : public CameraSource {
public:
    static constexpr const char* kDefaultDevice = "/dev/video0";

    explicit V4l2CameraSource(std::string device = kDefaultDevice) : m_device(std::move(device)) {}
    ~V4l2CameraSource() override;

    bool start(FrameHandler handler, std::string& error) override;
    void stop() override;
    std::string name() const override { return "camera " + m_device; }

    // A landscape BGRA picture turned a quarter clockwise.
    static VideoFrame toPortrait(const uint8_t* bgra, int width, int height, int stride);

private:
    bool open(std::string& error);
    void run();
    void close();

    std::string m_device;
    FrameHandler m_handler;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_decoder = nullptr;
    SwsContext* m_scaler = nullptr;
    int m_streamIndex = -1;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

} // namespace platform
