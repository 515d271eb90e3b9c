#pragma once

// The visible windows drawn layer by layer onto pixels of their own, outside
// the compositor's frame: what a frame that leaves layers out or puts kept
// pixels back must show exactly.
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UIWindow.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

inline std::vector<uint32_t> screenWordsOf(const UIImage& image) {
    cairo_surface_t* surface = image.surface();
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface));
        pixels.insert(pixels.end(), row, row + w);
    }
    return pixels;
}

inline std::vector<uint32_t> drawnWhole() {
    const auto& profile = UIScreen::mainScreen().profile();
    const int w = static_cast<int>(std::lround(profile.pixelSize().width));
    const int h = static_cast<int>(std::lround(profile.pixelSize().height));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    {
        CGContext context(surface, profile.scale);
        cairo_set_source_rgb(context.cairo(), 0, 0, 0);
        cairo_paint(context.cairo());
        for (auto& shown : platform::Compositor::shared().windows())
            shown->layer()->renderAsSublayer(context);
    }
    return screenWordsOf(*UIImage::imageWithSurface(surface, profile.scale));
}

inline void expectSamePixels(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& whole) {
    ASSERT_EQ(shown.size(), whole.size());
    auto differs = std::mismatch(shown.begin(), shown.end(), whole.begin());
    EXPECT_TRUE(differs.first == shown.end())
        << "first differing pixel " << (differs.first - shown.begin()) << ": " << std::hex
        << (differs.first == shown.end() ? 0 : *differs.first) << " against "
        << (differs.first == shown.end() ? 0 : *differs.second);
}

// A layer that counts its draws and paints stripes, so that any pixel of it
// that shows where it should not (through a cover, or from a stale copy) is
// seen.
class CountingLayer : public CALayer {
public:
    int draws = 0;

protected:
    void drawOwnContent(CGContext& context, const platform::LayerState& state) override {
        ++draws;
        context.setFillColor(UIColor::colorWithRed(0.9, 0.2, 0.1, 1));
        for (double y = 0; y < state.bounds.size.height; y += 6)
            context.fillRect(CGRectMake(0, y, state.bounds.size.width, 3));
    }
};
