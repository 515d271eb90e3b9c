#pragma once

#include "platform/media/VideoFrame.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// A look applied to camera frames on the CPU. Models: 0 pass-through, 1 a
// soft bright table, 2 a tone curve on blue through (0, 0), (0.5, 0.5),
// (1, 0.75), 3 a cool blue table, 4 greyscale. Red, green and blue each go
// through their own 256-entry table, except greyscale, which mixes them.
class VideoLook {
public:
    using Table = std::array<uint8_t, 256>;

    // Null for a model that has no look.
    static std::unique_ptr<VideoLook> make(int model);
    static bool isKnownModel(int model) { return model >= 0 && model <= 4; }

    int model() const { return m_model; }
    void apply(VideoFrame& frame) const;

    // The look's value for one BGRA pixel, as apply would give it.
    std::array<uint8_t, 3> mapRgb(uint8_t r, uint8_t g, uint8_t b) const;

    // A curve through the points (x ascending, values 0…1) with monotone
    // cubic interpolation, so that it never overshoots between them.
    static Table toneCurve(const std::vector<std::pair<double, double>>& points);

private:
    explicit VideoLook(int model);

    int m_model;
    bool m_grey = false;
    Table m_red{};
    Table m_green{};
    Table m_blue{};
};

} // namespace platform
