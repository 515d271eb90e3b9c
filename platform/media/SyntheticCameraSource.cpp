/*
 * Draws numbered test frames and passes them to the handler given to start, either from a pacing
 * thread or from the caller of step. Both ways go through makeFrame, which takes the next number
 * and draws under the mutex that also guards the handler and the flat colour. readBarcode is the
 * inverse of the pattern's bottom strip, so a frame can be recognised after encoding and decoding.
 */
#include "platform/media/SyntheticCameraSource.h"

#include <chrono>

namespace platform {

namespace {

// White, yellow, cyan, green, magenta, red, blue, black, as BGRA.
constexpr std::array<std::array<uint8_t, 4>, 8> kBars = {{{255, 255, 255, 255},
                                                          {0, 255, 255, 255},
                                                          {255, 255, 0, 255},
                                                          {0, 255, 0, 255},
                                                          {255, 0, 255, 255},
                                                          {0, 0, 255, 255},
                                                          {255, 0, 0, 255},
                                                          {0, 0, 0, 255}}};

void fill(VideoFrame& f, int x0, int y0, int x1, int y1, const std::array<uint8_t, 4>& c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = f.pixel(x, y);
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = c[3];
        }
}

} // namespace

SyntheticCameraSource::SyntheticCameraSource(Options options) : m_options(std::move(options)) {}

SyntheticCameraSource::~SyntheticCameraSource() {
    stop();
}

VideoFrame SyntheticCameraSource::drawPattern(int64_t n, const std::optional<std::array<uint8_t, 4>>& flat) {
    VideoFrame f(kWidth, kHeight);
    f.timestamp = static_cast<double>(n) / kFramesPerSecond;
    if (flat) {
        fill(f, 0, 0, kWidth, kHeight, *flat);
        return f;
    }
    int barWidth = kWidth / static_cast<int>(kBars.size());
    for (size_t i = 0; i < kBars.size(); ++i)
        fill(f, static_cast<int>(i) * barWidth, 0, static_cast<int>(i + 1) * barWidth, kBarcodeTop, kBars[i]);
    fill(f, kMarkerLeft, kMarkerTop, kMarkerLeft + kMarkerSize, kMarkerTop + kMarkerSize, kBars[7]);
    for (int bit = 0; bit < kBarcodeBits; ++bit) {
        // The leftmost block holds bit 15, so frame 5 has white blocks at positions 13 and 15.
        // Only the low 16 bits are drawn: frame 65536 looks like frame 0.
        bool one = (n >> (kBarcodeBits - 1 - bit)) & 1;
        fill(f, bit * kBarcodeBlock, kBarcodeTop, (bit + 1) * kBarcodeBlock, kHeight, one ? kBars[0] : kBars[7]);
    }
    return f;
}

int SyntheticCameraSource::readBarcode(const VideoFrame& frame) {
    if (frame.width < kBarcodeBits * kBarcodeBlock || frame.height < kHeight)
        return -1;
    int value = 0;
    int y = (kBarcodeTop + kHeight) / 2;
    for (int bit = 0; bit < kBarcodeBits; ++bit) {
        // Sampling the middle of a block (x = 15 for the first) keeps clear of edges blurred by
        // compression.
        const uint8_t* p = frame.pixel(bit * kBarcodeBlock + kBarcodeBlock / 2, y);
        int luma = (p[0] + p[1] + p[2]) / 3;
        // A mean between 97 and 159 is neither clearly black nor white, so the whole reading is
        // refused rather than guessed.
        if (luma > 96 && luma < 160)
            return -1;
        value = (value << 1) | (luma >= 160 ? 1 : 0);
    }
    return value;
}

bool SyntheticCameraSource::start(FrameHandler handler, std::string&) {
    // A joinable thread must be joined before m_thread is assigned again. The frame number is not
    // reset, so numbering goes on across restarts.
    stop();
    {
        std::lock_guard lock(m_mutex);
        m_handler = std::move(handler);
    }
    m_running = true;
    if (!m_options.stepped)
        m_thread = std::thread([this] { pace(); });
    return true;
}

void SyntheticCameraSource::stop() {
    m_running = false;
    // Join before taking the mutex: the thread needs it in makeFrame, and holding it here would
    // deadlock.
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    m_handler = nullptr;
}

void SyntheticCameraSource::step(int frames) {
    for (int i = 0; i < frames && m_running; ++i)
        makeFrame();
}

void SyntheticCameraSource::setFlatColour(std::optional<std::array<uint8_t, 4>> colour) {
    std::lock_guard lock(m_mutex);
    m_options.flatColour = colour;
}

void SyntheticCameraSource::makeFrame() {
    // The lock is held while the handler runs, so the handler must not call stop or setFlatColour.
    std::lock_guard lock(m_mutex);
    if (!m_handler)
        return;
    m_handler(drawPattern(m_next++, m_options.flatColour));
}

void SyntheticCameraSource::pace() {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    int64_t first = m_next;
    while (m_running) {
        makeFrame();
        // Due times count from the start of the run, not from the previous frame, so delays do not
        // add up: 1 frame gives 33333 µs, 30 frames give exactly 1000000.
        auto due = start + std::chrono::microseconds((m_next - first) * 1000000 / kFramesPerSecond);
        std::this_thread::sleep_until(due);
    }
}

} // namespace platform
