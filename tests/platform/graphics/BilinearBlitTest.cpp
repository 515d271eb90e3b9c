/*
 * Checks a blit that draws a picture through an affine map with bilinear sampling. Where the map
 * puts picture pixels exactly on device pixels, the result must equal cairo's own byte for byte.
 * Elsewhere it is held near cairo's filter and exactly to a slow reference blend written out
 * below. Further tests draw through clips and into a group, where a pixel must come out as in a
 * full draw. Pictures are random but seeded, so a failure repeats.
 */
#include "platform/graphics/BilinearBlit.h"

#include "platform/graphics/CGAffineTransform.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// The deleter frees the surface with its owner. A new image surface starts out fully clear, which
// filled() relies on for an alpha of 0.
Surface makeSurface(int width, int height) {
    return {cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy};
}

// The flush makes cairo finish pending drawing before the memory is touched. Code that writes
// through the pointer must call cairo_surface_mark_dirty afterwards.
uint32_t* pixels(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
}

uint32_t pixelAt(cairo_surface_t* surface, int x, int y) {
    // Cairo gives the stride in bytes, so it is divided by 4 to step in whole pixels.
    return pixels(surface)[y * (cairo_image_surface_get_stride(surface) / 4) + x];
}

int channel(uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 0xff);
}

int largestChannelDifference(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16, 24})
        most = std::max(most, std::abs(channel(a, shift) - channel(b, shift)));
    return most;
}

// Premultiplied pixels of every kind: opaque, see-through, clear.
Surface randomPicture(int width, int height, unsigned seed) {
    Surface picture = makeSurface(width, height);
    std::mt19937 random(seed);
    uint32_t* data = pixels(picture.get());
    const int stride = cairo_image_surface_get_stride(picture.get()) / 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A quarter of the pixels are clear, a quarter opaque, and the rest get a random
            // alpha.
            const uint32_t kind = random() % 4;
            const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : random() % 256;
            // No colour may exceed its alpha in premultiplied data, hence the modulus a + 1: with
            // a = 100 a colour lies in 0 to 100.
            const uint32_t r = a ? random() % (a + 1) : 0, g = a ? random() % (a + 1) : 0,
                           b = a ? random() % (a + 1) : 0;
            data[y * stride + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    cairo_surface_mark_dirty(picture.get());
    return picture;
}

// A target with a see-through background, so that blending shows.
Surface backdrop(int width, int height) {
    Surface target = makeSurface(width, height);
    cairo_t* cr = cairo_create(target.get());
    cairo_set_source_rgba(cr, 0.2, 0.5, 0.1, 0.6);
    cairo_paint(cr);
    cairo_destroy(cr);
    return target;
}

// Each cairo call here puts its step before the earlier ones, so a point is scaled first, then
// turned about the origin, then moved by tx, ty.
cairo_matrix_t turned(double angle, double scale, double tx, double ty) {
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, tx, ty);
    cairo_matrix_rotate(&m, angle);
    cairo_matrix_scale(&m, scale, scale);
    return m;
}

// The clip is set while the context still has its identity matrix, so its shapes are in device
// pixels; the map goes to composite separately.
void blit(cairo_surface_t* target, cairo_surface_t* picture, const cairo_matrix_t& m,
          const std::function<void(cairo_t*)>& clip = {}) {
    cairo_t* cr = cairo_create(target);
    if (clip)
        clip(cr);
    platform::BilinearBlit::composite(cr, picture, m);
    cairo_destroy(cr);
}

// The byte count comes from the first surface alone, so both must have the same size and format.
bool samePixels(cairo_surface_t* a, cairo_surface_t* b) {
    const size_t bytes =
        static_cast<size_t>(cairo_image_surface_get_stride(a)) * cairo_image_surface_get_height(a);
    return std::memcmp(pixels(a), pixels(b), bytes) == 0;
}

TEST(BilinearBlitTest, aMoveByWholePixelsCompositesExactlyAsTheLibraryDoes) {
    Surface picture = randomPicture(13, 9, 3);
    Surface ours = backdrop(40, 30), theirs = backdrop(40, 30);
    cairo_matrix_t moved;
    cairo_matrix_init_translate(&moved, 5, 7);
    blit(ours.get(), picture.get(), moved);
    cairo_t* cr = cairo_create(theirs.get());
    cairo_set_source_surface(cr, picture.get(), 5, 7);
    cairo_paint(cr);
    cairo_destroy(cr);
    EXPECT_TRUE(samePixels(ours.get(), theirs.get()));
}

// Turns by quarters and flips that land the picture on whole pixels put
// each of its pixels on one device pixel, as the library's composite does.
TEST(BilinearBlitTest, quarterTurnsAndFlipsOnWholePixelsCompositeExactlyAsTheLibraryDoes) {
    Surface picture = randomPicture(13, 9, 7);
    cairo_matrix_t flipped;
    // Maps x to 20 - x and y to y + 3, so the 13 by 9 picture covers columns 7 to 19 and rows 3 to
    // 11.
    cairo_matrix_init(&flipped, -1, 0, 0, 1, 20, 3);
    const std::pair<const char*, cairo_matrix_t> maps[] = {
        {"half turn", turned(M_PI, 1, 25, 19)},
        {"quarter turn", turned(M_PI / 2, 1, 21, 4)},
        {"three quarters", turned(-M_PI / 2, 1, 6, 22)},
        {"mirror", flipped},
    };
    for (const auto& [name, m] : maps) {
        SCOPED_TRACE(name);
        Surface ours = backdrop(40, 30), theirs = backdrop(40, 30);
        blit(ours.get(), picture.get(), m);
        cairo_t* cr = cairo_create(theirs.get());
        // cos(pi/2) comes out as about 6e-17 rather than 0. Cairo gets the rounded map, while the
        // blit above gets the raw one and has to treat it as a quarter turn all the same.
        cairo_matrix_t exact = m;
        for (double* v : {&exact.xx, &exact.yx, &exact.xy, &exact.yy})
            *v = std::round(*v);
        cairo_set_matrix(cr, &exact);
        cairo_set_source_surface(cr, picture.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_destroy(cr);
        EXPECT_TRUE(samePixels(ours.get(), theirs.get()));
    }
}

// Inside the picture the blend is the library's bilinear filter (whose
// weights are a bit coarser); past its edge by more than a pixel nothing
// changes, and the edge itself fades.
TEST(BilinearBlitTest, aTurnedPictureIsSampledBilinearlyAndFadesAtItsEdges) {
    Surface picture = randomPicture(30, 20, 5);
    const cairo_matrix_t m = turned(0.3, 1.5, 20, 4);
    Surface ours = backdrop(70, 60), theirs = backdrop(70, 60), untouched = backdrop(70, 60);
    blit(ours.get(), picture.get(), m);
    cairo_t* cr = cairo_create(theirs.get());
    cairo_set_matrix(cr, &m);
    cairo_set_source_surface(cr, picture.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Takes device points back into the picture, to tell which side of its edge a pixel's centre
    // falls on.
    cairo_matrix_t back = m;
    cairo_matrix_invert(&back);
    int inside = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 70; ++x) {
            double u = x + 0.5, v = y + 0.5;
            cairo_matrix_transform_point(&back, &u, &v);
            // At least one picture pixel in from the edge, so no sample mixes in the clear
            // surroundings. The band between this and the outside test is left unchecked, as the
            // two filters may fade differently there.
            if (u >= 1 && v >= 1 && u <= 29 && v <= 19) {
                ++inside;
                EXPECT_LE(largestChannelDifference(pixelAt(ours.get(), x, y), pixelAt(theirs.get(), x, y)), 3)
                    << x << "," << y;
            } else if (u < -1 || v < -1 || u > 31 || v > 21) {
                ++outside;
                EXPECT_EQ(pixelAt(ours.get(), x, y), pixelAt(untouched.get(), x, y)) << x << "," << y;
            }
        }
    // Keeps the loop from passing by checking nothing. The inner 28 by 18 picture pixels, enlarged
    // 1.5 times each way, cover about 1134 device pixels.
    EXPECT_GT(inside, 1000);
    EXPECT_GT(outside, 1000);
}

// A partial frame draws only its region, and there every pixel shows what a
// full frame shows, whether the region is whole rectangles or any shape.
TEST(BilinearBlitTest, aPixelShowsTheSameWhateverRegionIsDrawn) {
    Surface picture = randomPicture(50, 40, 9);
    const cairo_matrix_t m = turned(-0.2, 1, 12, 18);
    Surface full = backdrop(80, 70), untouched = backdrop(80, 70);
    blit(full.get(), picture.get(), m);
    Surface rects = backdrop(80, 70);
    // Both rectangles have whole-pixel edges, so each device pixel is entirely in or out and the
    // comparison below needs no tolerance.
    blit(rects.get(), picture.get(), m, [](cairo_t* cr) {
        cairo_rectangle(cr, 3, 5, 20, 11);
        cairo_rectangle(cr, 37, 30, 30, 25);
        cairo_clip(cr);
    });
    Surface round = backdrop(80, 70);
    blit(round.get(), picture.get(), m, [](cairo_t* cr) {
        cairo_arc(cr, 40, 35, 20, 0, 2 * M_PI);
        cairo_clip(cr);
    });
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 80; ++x) {
            const bool inRects =
                (x >= 3 && x < 23 && y >= 5 && y < 16) || (x >= 37 && x < 67 && y >= 30 && y < 55);
            EXPECT_EQ(pixelAt(rects.get(), x, y), pixelAt(inRects ? full.get() : untouched.get(), x, y))
                << x << "," << y;
            // Distance from the pixel's centre to the circle's. The clip's rim at radius 20 is
            // antialiased and covers pixels partly, so those between 19 and 21 are not compared.
            const double fromCentre = std::hypot(x + 0.5 - 40, y + 0.5 - 35);
            if (fromCentre < 19) {
                EXPECT_EQ(pixelAt(round.get(), x, y), pixelAt(full.get(), x, y)) << x << "," << y;
            } else if (fromCentre > 21) {
                EXPECT_EQ(pixelAt(round.get(), x, y), pixelAt(untouched.get(), x, y)) << x << "," << y;
            }
        }
}

// Drawn into a group (a see-through layer's), the picture lands where it
// lands drawn straight onto the target.
TEST(BilinearBlitTest, aGroupGetsThePictureWhereTheTargetWould) {
    Surface picture = randomPicture(25, 25, 11);
    const cairo_matrix_t m = turned(0.7, 1.2, 30, 2);
    Surface straight = backdrop(64, 64), grouped = backdrop(64, 64);
    blit(straight.get(), picture.get(), m);
    cairo_t* cr = cairo_create(grouped.get());
    // With this clip the group's surface covers only the clipped area, so the target's pixel 9,6
    // is the group's pixel 0,0. A blit that ignored this offset would land shifted.
    cairo_rectangle(cr, 9, 6, 50, 52);
    cairo_clip(cr);
    cairo_push_group(cr);
    // The group starts out clear. Copying the target in first gives the picture the same pixels to
    // blend with as in the straight draw.
    cairo_set_source_surface(cr, grouped.get(), 0, 0);
    cairo_paint(cr);
    platform::BilinearBlit::composite(cr, picture.get(), m);
    cairo_pop_group_to_source(cr);
    cairo_reset_clip(cr);
    // The group already contains the backdrop, so it must replace the target's pixels; blending it
    // over them would count the see-through backdrop twice.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, 9, 6, 50, 52);
    cairo_fill(cr);
    cairo_destroy(cr);
    for (int y = 6; y < 58; ++y)
        for (int x = 9; x < 59; ++x)
            EXPECT_EQ(pixelAt(grouped.get(), x, y), pixelAt(straight.get(), x, y)) << x << "," << y;
}

// The blend one device pixel at a time, with every neighbour read through a
// bounds check: the plain form of the sampling, which the blit's faster
// paths must match byte for byte.
namespace reference {

// Moves the four 8-bit channels into 16-bit lanes, in the order blue, red, green, alpha from the
// bottom. One multiplication then weights them all, and with weights adding up to 256 a lane
// reaches at most 255 * 256 = 65280, which does not carry into the next.
uint64_t spread(uint32_t p) {
    return (p & 0x00ff00ffu) | (uint64_t(p & 0xff00ff00u) << 24);
}

// Undoes spread(). The masks also drop the bits that the shift by 8 in bilinear() moves down from
// the lane above.
uint32_t gather(uint64_t lanes) {
    return uint32_t(lanes & 0x00ff00ffu) | uint32_t((lanes >> 24) & 0xff00ff00u);
}

// fx and fy are 0 to 255, in 256ths of a pixel. Three weights are cut down to whole numbers and
// the last takes the remainder, so they add up to 256 and a flat colour stays unchanged. With fx =
// fy = 1 they are 254, 0, 0 and 2.
uint32_t bilinear(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t fx, uint32_t fy) {
    const uint32_t wtl = ((256 - fx) * (256 - fy)) >> 8;
    const uint32_t wtr = (fx * (256 - fy)) >> 8;
    const uint32_t wbl = ((256 - fx) * fy) >> 8;
    const uint32_t wbr = 256 - wtl - wtr - wbl;
    const uint64_t sum = spread(tl) * wtl + spread(tr) * wtr + spread(bl) * wbl + spread(br) * wbr;
    // Adds a half (128 of 256) to each lane, so that the shift rounds to nearest.
    return gather((sum + 0x0080008000800080ull) >> 8);
}

// A channel times a / 255, rounded to nearest.
uint32_t scaled(uint32_t channel, uint32_t a) {
    // The second step corrects for dividing by 256 instead of 255: 255 * 255 + 128 = 65153 would
    // shift down to 254, but adding its own 254 first gives 65407 and so 255.
    const uint32_t t = channel * a + 0x80;
    return (t + (t >> 8)) >> 8;
}

// Source over target, premultiplied: the target keeps the share that the source's alpha leaves,
// and an opaque source leaves none. The cap stops a channel from spilling into its neighbour.
uint32_t over(uint32_t s, uint32_t d) {
    uint32_t out = 0;
    for (int shift : {0, 8, 16, 24}) {
        const uint32_t c =
            std::min<uint32_t>(255, ((s >> shift) & 0xff) + scaled((d >> shift) & 0xff, 255 - (s >> 24)));
        out |= c << shift;
    }
    return out;
}

void composite(cairo_surface_t* target, cairo_surface_t* source, const cairo_matrix_t& toDevice) {
    const uint32_t* picture = pixels(source);
    const int width = cairo_image_surface_get_width(source), height = cairo_image_surface_get_height(source);
    const int stride = cairo_image_surface_get_stride(source) / 4;
    // Neighbours outside the picture read as clear, which makes the edge fade instead of ending
    // hard.
    const auto tap = [&](int64_t x, int64_t y) {
        return x < 0 || y < 0 || x >= width || y >= height ? 0u : picture[y * stride + x];
    };
    cairo_matrix_t back = toDevice;
    cairo_matrix_invert(&back);
    const CGRect reach =
        CGRectApplyAffineTransform(CGRectMake(0, 0, width, height), {toDevice.xx, toDevice.yx, toDevice.xy,
                                                                     toDevice.yy, toDevice.x0, toDevice.y0});
    uint32_t* out = pixels(target);
    const int outStride = cairo_image_surface_get_stride(target) / 4;
    // The picture's bounding box on the target, one pixel wider on each side. Clamping it to the
    // target is what lets the loop write to out without a bounds check.
    const int x0 = std::max(0, static_cast<int>(std::floor(CGRectGetMinX(reach))) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(CGRectGetMinY(reach))) - 1);
    const int x1 = std::min(cairo_image_surface_get_width(target),
                            static_cast<int>(std::ceil(CGRectGetMaxX(reach))) + 1);
    const int y1 = std::min(cairo_image_surface_get_height(target),
                            static_cast<int>(std::ceil(CGRectGetMaxY(reach))) + 1);
    // Fixed point with 16 fraction bits: 1.5 becomes 98304.
    const auto fixed = [](double v) { return std::llround(v * 65536); };
    for (int y = y0; y < y1; ++y) {
        // Maps the pixel's centre back into the picture; the final 0.5 makes whole numbers fall on
        // the centres of picture pixels. The value is rounded for column 0 and then moved by x0
        // rounded steps, so a pixel's sample does not depend on the column where its row begins.
        // Computing it afresh at x0 could round differently and break the byte match.
        int64_t u = fixed(back.xx * 0.5 + back.xy * (y + 0.5) + back.x0 - 0.5) + x0 * fixed(back.xx);
        int64_t v = fixed(back.yx * 0.5 + back.yy * (y + 0.5) + back.y0 - 0.5) + x0 * fixed(back.yx);
        for (int x = x0; x < x1; ++x, u += fixed(back.xx), v += fixed(back.yx)) {
            // The shift rounds down for negative values too: -0.25 is -16384, giving pixel -1 and
            // a fraction of 192 in 256ths, which is 0.75 of the way to pixel 0.
            const int64_t sx = u >> 16, sy = v >> 16;
            const uint32_t p =
                bilinear(tap(sx, sy), tap(sx + 1, sy), tap(sx, sy + 1), tap(sx + 1, sy + 1),
                         static_cast<uint32_t>(u >> 8) & 0xff, static_cast<uint32_t>(v >> 8) & 0xff);
            // Skipping a clear sample changes nothing, since over() with a source of 0 returns the
            // target's pixel as it was.
            if (p)
                out[y * outStride + x] = over(p, out[y * outStride + x]);
        }
    }
    cairo_surface_mark_dirty(target);
}

} // namespace reference

Surface filled(int width, int height, double alpha) {
    Surface target = makeSurface(width, height);
    if (alpha > 0) {
        cairo_t* cr = cairo_create(target.get());
        cairo_set_source_rgba(cr, 0.7, 0.3, 0.9, alpha);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    return target;
}

// Turns, scales and mirrors that land between pixels, over see-through,
// clear and opaque targets: every pixel, at the picture's edges, inside it
// and in rows too short for several samples at once, is the plain blend's.
TEST(BilinearBlitTest, aTurnedPictureLandsByteForByteAsBlendedOneByOne) {
    struct Case {
        const char* name;
        int width, height;
        double angle, scale, tx, ty;
        bool mirrored;
        double targetAlpha;
    };
    // The fractions in the offsets keep samples off pixel centres. Rows with a whole offset across
    // still blend downwards, and the thin and tiny pictures give rows of few samples.
    const Case cases[] = {
        {"swipe's slight turn", 61, 47, 0.05, 1, 9.3, 6.1, false, 0.6},
        {"turn the other way, reduced", 90, 70, -0.3, 0.6, 4.7, 30.2, false, 0.6},
        {"strong turn, enlarged", 23, 19, 0.7, 2.7, 40.5, -3.2, false, 1},
        {"quarter turn, enlarged by a fraction", 30, 20, M_PI / 2, 1.5, 45.25, 3.6, false, 0},
        {"upright, moved by a fraction", 40, 30, 0, 1, 7.4, 11.8, false, 0.6},
        {"whole pixels across, a fraction down", 40, 30, 0, 1, 7, 11.8, false, 0.6},
        {"mirrored on whole pixels across, a fraction down", 40, 30, 0, 1, 50, 11.8, true, 0.6},
        {"mirrored and turned", 50, 40, 0.2, 1.1, 70.1, 8.8, true, 0.6},
        {"reaching past the target", 120, 90, 0.1, 1, -20.6, -15.3, false, 0},
        {"one pixel wide", 1, 25, 0.15, 1.3, 30.2, 10.7, false, 0.6},
        {"one row high", 25, 1, -0.15, 1.7, 20.2, 35.3, false, 0.6},
        {"two by two", 2, 2, 0.4, 9, 25.3, 20.1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface picture = randomPicture(c.width, c.height, 17);
        cairo_matrix_t m = turned(c.angle, c.scale, c.tx, c.ty);
        // Applied to the picture before the turn, so it flips about its own left edge: unturned
        // with tx = 50, a width of 40 covers columns 10 to 49.
        if (c.mirrored)
            cairo_matrix_scale(&m, -1, 1);
        Surface ours = filled(83, 71, c.targetAlpha), plain = filled(83, 71, c.targetAlpha);
        blit(ours.get(), picture.get(), m);
        reference::composite(plain.get(), picture.get(), m);
        EXPECT_TRUE(samePixels(ours.get(), plain.get()));
    }
}

// A clip of narrow strips starts and ends rows anywhere: each of their
// pixels is still the plain blend's, and nothing outside them changes.
TEST(BilinearBlitTest, narrowStripsOfAClipBlendAsTheWholeDoes) {
    Surface picture = randomPicture(70, 60, 19);
    const cairo_matrix_t m = turned(0.12, 1.05, 6.3, -2.2);
    Surface whole = backdrop(83, 71);
    reference::composite(whole.get(), picture.get(), m);
    Surface strips = backdrop(83, 71), untouched = backdrop(83, 71);
    blit(strips.get(), picture.get(), m, [](cairo_t* cr) {
        // Strips start at 1, 10, 19 and so on, with widths alternating between 2 and 5; the last,
        // at 82, is cut off by the target's edge.
        for (int x = 1; x < 83; x += 9)
            cairo_rectangle(cr, x, 0, 1 + x % 6, 71);
        cairo_clip(cr);
    });
    for (int y = 0; y < 71; ++y)
        for (int x = 0; x < 83; ++x) {
            // First column of the strip period that x is in. For x = 12 it is 10, whose strip is 5
            // wide, so 12 is inside and 15 is not. Column 0 comes before the first strip and is
            // ruled out by x >= 1.
            const int start = x - (x - 1) % 9;
            const bool inStrip = x >= 1 && x < start + 1 + start % 6;
            EXPECT_EQ(pixelAt(strips.get(), x, y), pixelAt(inStrip ? whole.get() : untouched.get(), x, y))
                << x << "," << y;
        }
}

TEST(BilinearBlitTest, aMapThatSqueezesThePictureAwayDrawsNothing) {
    Surface picture = randomPicture(10, 10, 13);
    cairo_matrix_t flat, tiny;
    // The determinant is 1 * 4 - 2 * 2 = 0, so the picture collapses to a line and the map has no
    // inverse. The second map can be inverted, but shrinks the picture to a hundred-thousandth of
    // a pixel.
    cairo_matrix_init(&flat, 1, 2, 2, 4, 5, 5);
    cairo_matrix_init_scale(&tiny, 1e-6, 1e-6);
    for (const cairo_matrix_t& m : {flat, tiny}) {
        Surface target = backdrop(20, 20), untouched = backdrop(20, 20);
        blit(target.get(), picture.get(), m);
        EXPECT_TRUE(samePixels(target.get(), untouched.get()));
    }
}

} // namespace
