/*
 * Checks scaled copies of a noisy picture pixel by pixel and follows which of them
 * PictureResampler keeps. resample serves as the reference, copy may hand out a kept surface along
 * with its position, and keep stores a size ahead of time. Getting the same surface pointer again
 * shows that a copy was reused, and its width tells a whole copy from a part. What copy returns
 * depends on earlier asks for the same source, so the order of asks in a test matters, and each
 * test makes its own source.
 */
#include "platform/graphics/PictureResampler.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

using platform::PictureResampler;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Takes over the caller's reference and drops it at the end of the scope. A null surface is fine,
// as unique_ptr does not call its deleter for null.
Surface hold(cairo_surface_t* surface) {
    return {surface, &cairo_surface_destroy};
}

// No two neighbours alike and a few see-through pixels, so a sample taken
// a fraction elsewhere, or weighed otherwise, shows.
Surface noisyPicture(int width, int height, cairo_format_t format) {
    Surface surface = hold(cairo_image_surface_create(format, width, height));
    // Cairo wants a flush before its pixels are touched directly and mark_dirty afterwards, or it
    // may work from stale data.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    // A fixed seed gives the same picture on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245 + 12345;
            // In ARGB32 about one pixel in five gets an alpha of its own; the others, and all of
            // RGB24, get 0xff.
            const uint32_t alpha =
                format == CAIRO_FORMAT_ARGB32 && (seed >> 20) % 5 == 0 ? (seed >> 8) & 0xff : 0xff;
            // Cairo stores colours multiplied by alpha, so each channel is scaled down here: 200
            // at alpha 128 becomes 100.
            const uint32_t r = ((seed >> 16) & 0xff) * alpha / 255, g = ((seed >> 4) & 0xff) * alpha / 255,
                           b = ((x * 37 + y * 11) & 0xff) * alpha / 255;
            // The stride counts bytes, so the row offset is added before the cast to 32-bit
            // pixels.
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = alpha << 24 | r << 16 | g << 8 | b;
        }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// Works for formats with 32 bits a pixel only, and compares as one word, alpha included.
uint32_t surfacePixel(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x];
}

TEST(PictureResamplerTest, aPartHoldsExactlyThePixelsOfTheWholeCopy) {
    struct Case {
        const char* name;
        int sourceWidth, sourceHeight;
        cairo_format_t format;
        int width, height;
        // Edges in pixels of the scaled copy, with x1 and y1 left out: {5, 7, 96, 61} is 91 by 54
        // pixels.
        PictureResampler::Part part;
    };
    const Case cases[] = {
        {"enlarged 3.7 times", 37, 23, CAIRO_FORMAT_ARGB32, 137, 85, {5, 7, 96, 61}},
        {"reduced through the box filter", 120, 90, CAIRO_FORMAT_ARGB32, 23, 17, {1, 2, 20, 17}},
        {"wider and flatter", 40, 90, CAIRO_FORMAT_ARGB32, 150, 20, {50, 3, 150, 20}},
        {"near its own size", 50, 50, CAIRO_FORMAT_ARGB32, 53, 47, {13, 11, 40, 30}},
        {"opaque, one row", 30, 30, CAIRO_FORMAT_RGB24, 71, 71, {0, 70, 71, 71}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Surface source = noisyPicture(c.sourceWidth, c.sourceHeight, c.format);
        Surface whole =
            hold(PictureResampler::resample(source.get(), c.width, c.height, {0, 0, c.width, c.height}));
        Surface part = hold(PictureResampler::resample(source.get(), c.width, c.height, c.part));
        ASSERT_TRUE(whole && part);
        ASSERT_EQ(cairo_image_surface_get_width(part.get()), c.part.x1 - c.part.x0);
        ASSERT_EQ(cairo_image_surface_get_height(part.get()), c.part.y1 - c.part.y0);
        // Counting first gives one failure with the number of wrong pixels instead of a message
        // for each.
        int differing = 0;
        for (int y = c.part.y0; y < c.part.y1; ++y)
            for (int x = c.part.x0; x < c.part.x1; ++x)
                differing += surfacePixel(part.get(), x - c.part.x0, y - c.part.y0) != surfacePixel(whole.get(), x, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST(PictureResamplerTest, anEmptyOrOutsidePartGivesNoCopy) {
    Surface source = noisyPicture(10, 10, CAIRO_FORMAT_ARGB32);
    // In order: no width, no area, a negative edge, one pixel past the right edge and one past the
    // bottom. The scaled size is 20 by 20, so 21 is the first value out of range.
    const PictureResampler::Part parts[] = {
        {0, 0, 0, 5}, {3, 3, 3, 3}, {-1, 0, 5, 5}, {0, 0, 21, 20}, {5, 15, 10, 21}};
    for (const auto& part : parts)
        EXPECT_EQ(PictureResampler::resample(source.get(), 20, 20, part), nullptr);
    // Here the part is valid, so the refusal comes from the alpha-only format.
    Surface a8 = hold(cairo_image_surface_create(CAIRO_FORMAT_A8, 10, 10));
    EXPECT_EQ(PictureResampler::resample(a8.get(), 20, 20, {0, 0, 20, 20}), nullptr);
}

// A size asked once keeps nothing and is filtered only where it shows; a
// size asked again lately is kept whole. Two sizes asked in turn (a bar's
// track and its fill) are both kept, not made anew on every ask.
TEST(PictureResamplerTest, sizesAskedAgainLatelyAreKeptWhole) {
    Surface source = noisyPicture(16, 12, CAIRO_FORMAT_ARGB32);
    // The returned handle holds the surface's reference. While it lives, its address cannot be
    // given to another surface, which is what makes the pointer comparisons below meaningful.
    auto ask = [&](int width, int height, PictureResampler::Part shown) {
        PictureResampler::Copy copy = PictureResampler::copy(source.get(), width, height, shown);
        EXPECT_NE(copy.surface, nullptr);
        return std::make_tuple(hold(copy.surface), copy.x, copy.y);
    };
    // The first ask gets just the part shown, 30 - 10 = 20 pixels wide, placed at the part's own
    // corner.
    auto [once, x, y] = ask(60, 40, {10, 5, 30, 25});
    EXPECT_EQ(cairo_image_surface_get_width(once.get()), 20);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 5);
    // The second ask for the same size turns it into a kept whole copy, so the position goes back
    // to 0.
    auto [again, againX, againY] = ask(60, 40, {10, 5, 30, 25});
    EXPECT_EQ(cairo_image_surface_get_width(again.get()), 60);
    EXPECT_EQ(againX, 0);
    auto [third, thirdX, thirdY] = ask(60, 40, {0, 0, 60, 40});
    EXPECT_EQ(third.get(), again.get());

    // The first round only makes both sizes known and the second has them kept, so the third is
    // compared with the second.
    auto [track1, tx1, ty1] = ask(200, 10, {0, 0, 200, 10});
    auto [fill1, fx1, fy1] = ask(7, 10, {0, 0, 7, 10});
    auto [track2, tx2, ty2] = ask(200, 10, {0, 0, 200, 10});
    auto [fill2, fx2, fy2] = ask(7, 10, {0, 0, 7, 10});
    auto [track3, tx3, ty3] = ask(200, 10, {0, 0, 200, 10});
    auto [fill3, fx3, fy3] = ask(7, 10, {0, 0, 7, 10});
    EXPECT_EQ(track3.get(), track2.get());
    EXPECT_EQ(fill3.get(), fill2.get());
    // The 60 by 40 copy has to outlast the six asks for other sizes in between.
    auto [stillKept, sx, sy] = ask(60, 40, {0, 0, 60, 40});
    EXPECT_EQ(stillKept.get(), again.get());
}

// A size kept ahead (by a worker, before the picture shows) serves the first
// ask whole, with the pixels that ask would have made; other sizes are not
// touched by it.
TEST(PictureResamplerTest, aSizeKeptAheadServesTheFirstAskWhole) {
    Surface source = noisyPicture(16, 12, CAIRO_FORMAT_ARGB32);
    PictureResampler::keep(source.get(), 60, 40);
    // Keeping the same size twice is allowed and must not disturb the first ask below.
    PictureResampler::keep(source.get(), 60, 40);
    PictureResampler::Copy first = PictureResampler::copy(source.get(), 60, 40, {10, 5, 30, 25});
    Surface kept = hold(first.surface);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(kept.get()), 60);
    EXPECT_EQ(cairo_image_surface_get_height(kept.get()), 40);
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, 0);
    // Made afresh through resample, which gives the kept copy something independent to be compared
    // with.
    Surface made = hold(PictureResampler::resample(source.get(), 60, 40, {0, 0, 60, 40}));
    int differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            differing += surfacePixel(kept.get(), x, y) != surfacePixel(made.get(), x, y);
    EXPECT_EQ(differing, 0);

    // A first ask at another size still gets only its part, 10 pixels wide.
    PictureResampler::Copy other = PictureResampler::copy(source.get(), 30, 20, {0, 0, 10, 10});
    Surface once = hold(other.surface);
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(once.get()), 10);
}

// A picture zoomed far past its frame keeps only the part that shows, which
// serves while no more of it shows.
TEST(PictureResamplerTest, aZoomedPictureKeepsOnlyThePartThatShows) {
    Surface source = noisyPicture(20, 20, CAIRO_FORMAT_ARGB32);
    const PictureResampler::Part shown{400, 300, 700, 600};
    auto ask = [&](PictureResampler::Part part) {
        PictureResampler::Copy copy = PictureResampler::copy(source.get(), 1000, 1000, part);
        EXPECT_NE(copy.surface, nullptr);
        return std::make_tuple(hold(copy.surface), copy.x, copy.y);
    };
    // The result is dropped at once; this ask is only there to make the next one a repeat.
    ask(shown);
    // Even on the repeat the copy is 300 pixels wide and not 1000, unlike the small sizes above.
    auto [kept, x, y] = ask(shown);
    EXPECT_EQ(cairo_image_surface_get_width(kept.get()), 300);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    // This part lies within the kept one, so the same surface comes back, still placed at 400. The
    // caller has to reckon from there: the part's left edge, 450, is column 50 of the surface.
    auto [inside, insideX, insideY] = ask({450, 350, 650, 550});
    EXPECT_EQ(inside.get(), kept.get());
    EXPECT_EQ(insideX, 400);
    // Reaches to 800, past the kept right edge at 700, so a new surface is needed.
    auto [moved, movedX, movedY] = ask({500, 300, 800, 600});
    EXPECT_NE(moved.get(), kept.get());
    EXPECT_EQ(movedX, 500);
    Surface whole = hold(PictureResampler::resample(source.get(), 1000, 1000, {0, 0, 1000, 1000}));
    int differing = 0;
    // Samples 43 rows by 100 columns of the 300 by 300 part; the offsets 500 and 300 turn its
    // pixels into those of the whole copy.
    for (int row = 0; row < 300; row += 7)
        for (int column = 0; column < 300; column += 3)
            differing += surfacePixel(moved.get(), column, row) != surfacePixel(whole.get(), column + 500, row + 300);
    EXPECT_EQ(differing, 0);
}

} // namespace
