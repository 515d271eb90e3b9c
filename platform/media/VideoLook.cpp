/*
 * Turns a model number into colour tables once, then recolours frames in place by looking up each
 * pixel. The curves are given as a few points; toneCurve fills in all 256 entries when the look is
 * made, so apply does no curve arithmetic. After construction the look is not changed.
 */
#include "platform/media/VideoLook.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using Points = std::vector<std::pair<double, double>>;

// Our own soft, bright look: lifted shadows and brighter middle tones.
const Points kSoftBright = {{0, 0.08}, {0.5, 0.62}, {1, 1}};
// Our own cool look: red and green held back, blue lifted.
const Points kCoolRed = {{0, 0}, {0.5, 0.42}, {1, 0.88}};
const Points kCoolGreen = {{0, 0}, {0.5, 0.48}, {1, 0.95}};
const Points kCoolBlue = {{0, 0.06}, {0.5, 0.58}, {1, 1}};
const Points kBlueToneCurve = {{0, 0}, {0.5, 0.5}, {1, 0.75}};
const Points kIdentity = {{0, 0}, {1, 1}};

// Clamping keeps the rounded value within a byte; 0.5 becomes 128.
uint8_t toByte(double v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

} // namespace

VideoLook::Table VideoLook::toneCurve(const Points& points) {
    // Fritsch–Carlson tangents, then a cubic Hermite piece between each pair.
    size_t n = points.size();
    // Needs at least two points with strictly rising x: with none, n - 1 wraps round, and equal x
    // values would divide by zero.
    std::vector<double> secant(n - 1), tangent(n);
    for (size_t k = 0; k + 1 < n; ++k)
        secant[k] = (points[k + 1].second - points[k].second) / (points[k + 1].first - points[k].first);
    tangent[0] = secant[0];
    tangent[n - 1] = secant[n - 2];
    // Inner tangents are the mean of the neighbouring slopes, or flat where the curve turns.
    // kSoftBright has slopes 1.08 and 0.76, so its middle tangent is 0.92.
    for (size_t k = 1; k + 1 < n; ++k)
        tangent[k] = secant[k - 1] * secant[k] <= 0 ? 0 : (secant[k - 1] + secant[k]) / 2;
    for (size_t k = 0; k + 1 < n; ++k) {
        // A level piece needs level tangents at both ends, or the cubic would bulge between two
        // equal values.
        if (secant[k] == 0) {
            tangent[k] = tangent[k + 1] = 0;
            continue;
        }
        double a = tangent[k] / secant[k], b = tangent[k + 1] / secant[k];
        double s = a * a + b * b;
        // Tangents too steep for their piece would break monotonicity, so the pair is shrunk to
        // length 3: ratios 4 and 3 become 2.4 and 1.8.
        if (s > 9) {
            double t = 3 / std::sqrt(s);
            tangent[k] = t * a * secant[k];
            tangent[k + 1] = t * b * secant[k];
        }
    }
    Table table{};
    size_t k = 0;
    for (int i = 0; i < 256; ++i) {
        double x = i / 255.0;
        // x only grows, so k never has to go back. The bound keeps k + 1 a valid point and leaves
        // the last piece in use to the end.
        while (k + 2 < n && x > points[k + 1].first)
            ++k;
        double x0 = points[k].first, x1 = points[k + 1].first, h = x1 - x0;
        // Inputs outside the first and last points take the end values instead of extending the
        // cubic.
        double t = std::clamp((x - x0) / h, 0.0, 1.0);
        double t2 = t * t, t3 = t2 * t;
        double y = (2 * t3 - 3 * t2 + 1) * points[k].second + (t3 - 2 * t2 + t) * h * tangent[k] +
                   (-2 * t3 + 3 * t2) * points[k + 1].second + (t3 - t2) * h * tangent[k + 1];
        table[i] = toByte(y);
    }
    return table;
}

std::unique_ptr<VideoLook> VideoLook::make(int model) {
    if (!isKnownModel(model))
        return nullptr;
    return std::unique_ptr<VideoLook>(new VideoLook(model));
}

VideoLook::VideoLook(int model) : m_model(model) {
    Table identity = toneCurve(kIdentity);
    // All channels start as identity, so a model sets only the tables it changes.
    m_red = m_green = m_blue = identity;
    switch (model) {
    case 1:
        m_red = m_green = m_blue = toneCurve(kSoftBright);
        break;
    case 2:
        m_blue = toneCurve(kBlueToneCurve);
        break;
    case 3:
        m_red = toneCurve(kCoolRed);
        m_green = toneCurve(kCoolGreen);
        m_blue = toneCurve(kCoolBlue);
        break;
    case 4:
        m_grey = true;
        break;
    default:
        break;
    }
}

std::array<uint8_t, 3> VideoLook::mapRgb(uint8_t r, uint8_t g, uint8_t b) const {
    // The weights add up to 65536, so white stays 255, and the added 32768 rounds to nearest: pure
    // red gives 76.
    if (m_grey) {
        // Rec. 601 luma weights in 16-bit fixed point.
        auto y = static_cast<uint8_t>((19595 * r + 38470 * g + 7471 * b + 32768) >> 16);
        return {y, y, y};
    }
    return {m_red[r], m_green[g], m_blue[b]};
}

void VideoLook::apply(VideoFrame& frame) const {
    if (m_model == 0)
        return;
    uint8_t* p = frame.bgra.data();
    uint8_t* end = p + frame.bgra.size();
    for (; p < end; p += 4) {
        // Pixels are stored blue first while mapRgb takes red first, so the order is reversed on
        // the way in and out. Alpha is left alone.
        auto rgb = mapRgb(p[2], p[1], p[0]);
        p[0] = rgb[2];
        p[1] = rgb[1];
        p[2] = rgb[0];
    }
}

} // namespace platform
