#pragma once

#include "platform/media/CameraSource.h"

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

// A camera without hardware. It draws a test pattern: eight colour bars, a
// black marker square in the upper-left quarter (so mirroring shows), and the
// frame number as a bar code of 16 blocks along the bottom (white is a one,
// most significant bit left). It can instead draw one flat colour. Frames
// are paced in real time at 30 per second on its own thread, or made by
// step() when the source is stepped; timestamps are frame number / 30.
class SyntheticCameraSource : public CameraSource {
public:
    // Where the marker and the bar code lie in a frame.
    static constexpr int kMarkerLeft = 40, kMarkerTop = 60, kMarkerSize = 80;
    static constexpr int kBarcodeTop = 600, kBarcodeBits = 16, kBarcodeBlock = 30;

    struct Options {
        bool stepped = false;
        // BGRA; when set, every frame is this colour alone.
        std::optional<std::array<uint8_t, 4>> flatColour;
    };

    SyntheticCameraSource() : SyntheticCameraSource(Options{}) {}
    explicit SyntheticCameraSource(Options options);
    ~SyntheticCameraSource() override;

    bool start(FrameHandler handler, std::string& error) override;
    void stop() override;
    std::string name() const override { return "synthetic camera"; }

    // Stepped sources: makes n frames now (nothing while stopped).
    void step(int frames);
    void setFlatColour(std::optional<std::array<uint8_t, 4>> colour);
    bool isRunning() const { return m_running; }
    int64_t framesMade() const { return m_next; }

    // Draws frame number n as this source would.
    static VideoFrame drawPattern(int64_t n, const std::optional<std::array<uint8_t, 4>>& flatColour);
    // Reads the bar code back (from a decoded frame), or -1 when it is unreadable.
    static int readBarcode(const VideoFrame& frame);

private:
    void makeFrame();
    void pace();

    Options m_options;
    std::mutex m_mutex;
    FrameHandler m_handler;
    std::atomic<bool> m_running{false};
    std::atomic<int64_t> m_next{0};
    std::thread m_thread;
};

} // namespace platform
