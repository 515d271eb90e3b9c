#include "platform/graphics/CGContext.h"
#include "platform/ui/KeptPixels.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace {

using platform::KeptPixels;

// Kept pixels moved to a part of a drawing that is larger, smaller or
// elsewhere keep every pixel the two parts share, whichever way the rows
// move and whether or not the room they are kept in must grow.
class KeptPixelsTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 90, kHeight = 70;

    // A pixel no other pixel of the drawing shares: where it lies in the drawing.
    static uint32_t pixelOf(int x, int y) {
        return 0xff000000u | (static_cast<uint32_t>(y & 0xfff) << 12) | static_cast<uint32_t>(x & 0xfff);
    }

    static uint32_t* row(cairo_surface_t* surface, int y) {
        return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                           static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface));
    }

    // Keeps the part of the drawing at (left, top), kWidth x kHeight pixels.
    void keep(KeptPixels& pixels, int left, int top) {
        cairo_matrix_t identity;
        cairo_matrix_init_identity(&identity);
        ASSERT_TRUE(pixels.redraw(kWidth, kHeight, 1, identity, [](CGContext&) {}));
        cairo_surface_t* surface = pixels.surface();
        cairo_surface_flush(surface);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                row(surface, y)[x] = pixelOf(left + x, top + y);
        cairo_surface_mark_dirty(surface);
    }
};

TEST_F(KeptPixelsTest, movedPixelsKeepWhatBothPartsShare) {
    struct Move {
        const char* what;
        int dx, dy, width, height;
    };
    const Move moves[] = {
        {"a pixel narrower and taller", 0, 0, kWidth - 1, kHeight + 1},
        {"far wider and taller than the room", 0, 0, kWidth * 3, kHeight * 3},
        {"up and left", -7, -5, kWidth, kHeight},
        {"down and right", 6, 9, kWidth, kHeight},
        {"up and right, larger than the room", 11, -13, kWidth * 2, kHeight * 2},
        {"down and left, smaller", -4, 3, kWidth / 2, kHeight / 2},
        {"nothing shared", kWidth + 5, 0, kWidth, kHeight},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        KeptPixels pixels;
        keep(pixels, 100, 200);
        ASSERT_TRUE(pixels.shift(move.dx, move.dy, move.width, move.height));
        cairo_surface_t* surface = pixels.surface();
        ASSERT_EQ(cairo_image_surface_get_width(surface), move.width);
        ASSERT_EQ(cairo_image_surface_get_height(surface), move.height);
        cairo_surface_flush(surface);
        int checked = 0;
        for (int y = 0; y < move.height; ++y)
            for (int x = 0; x < move.width; ++x) {
                const int oldX = x + move.dx, oldY = y + move.dy;
                if (oldX < 0 || oldY < 0 || oldX >= kWidth || oldY >= kHeight)
                    continue;
                ++checked;
                ASSERT_EQ(row(surface, y)[x], pixelOf(100 + oldX, 200 + oldY)) << "at " << x << ", " << y;
            }
        if (move.dx < kWidth) {
            EXPECT_GT(checked, 0);
        }
    }
}

// A part drawn again after a move is drawn only where asked, over the moved pixels.
TEST_F(KeptPixelsTest, aPartDrawnAfterAMoveLeavesTheMovedPixels) {
    KeptPixels pixels;
    keep(pixels, 0, 0);
    ASSERT_TRUE(pixels.shift(0, 0, kWidth, kHeight + 10));
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    ASSERT_TRUE(pixels.redrawPart({{0, kHeight, kWidth, 10}}, 1, identity, [](CGContext& context) {
        cairo_set_source_rgb(context.cairo(), 0, 0, 1);
        cairo_paint(context.cairo());
    }));
    cairo_surface_t* surface = pixels.surface();
    cairo_surface_flush(surface);
    EXPECT_EQ(row(surface, kHeight - 1)[5], pixelOf(5, kHeight - 1));
    EXPECT_EQ(row(surface, kHeight)[5], 0xff0000ffu);
    EXPECT_EQ(row(surface, kHeight + 9)[kWidth - 1], 0xff0000ffu);
}

} // namespace
