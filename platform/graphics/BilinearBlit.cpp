#include "platform/graphics/BilinearBlit.h"

#include "platform/graphics/CGAffineTransform.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

struct Picture {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0; // stride in pixels
};

// Where device pixels are written: device (x, y) is pixel (x + offsetX, y + offsetY).
struct Target {
    uint32_t* pixels = nullptr;
    int stride = 0, offsetX = 0, offsetY = 0;
};

// Device pixels [x0, x1) x [y0, y1).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    Box cut(const Box& other) const {
        return {std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1),
                std::min(y1, other.y1)};
    }
};

// Sample positions carry 16 bits of fraction; the weights use its top 8.
constexpr double kOne = 65536;

int64_t fixedPoint(double v) {
    return std::llround(v * kOne);
}

// The four channels of a pixel, each in its own 16 bits of a word, so that
// one multiplication weighs all four without carries between them.
uint64_t spread(uint32_t p) {
    return (p & 0x00ff00ffu) | (uint64_t(p & 0xff00ff00u) << 24);
}

uint32_t gather(uint64_t lanes) {
    return uint32_t(lanes & 0x00ff00ffu) | uint32_t((lanes >> 24) & 0xff00ff00u);
}

// The weights sum to 256, so each lane stays below 2^16; premultiplied
// channels stay at most their alpha.
uint32_t bilinear(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t fx, uint32_t fy) {
    const uint32_t wtl = ((256 - fx) * (256 - fy)) >> 8;
    const uint32_t wtr = (fx * (256 - fy)) >> 8;
    const uint32_t wbl = ((256 - fx) * fy) >> 8;
    const uint32_t wbr = 256 - wtl - wtr - wbl;
    const uint64_t sum = spread(tl) * wtl + spread(tr) * wtr + spread(bl) * wbl + spread(br) * wbr;
    return gather((sum + 0x0080008000800080ull) >> 8);
}

// Two channels (in bits 0-7 and 16-23) times a / 255, rounded as the
// graphics library's own compositing rounds, so both paths agree.
uint32_t scaleTwo(uint32_t channels, uint32_t a) {
    uint32_t t = channels * a + 0x800080u;
    return ((t + ((t >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

uint32_t addTwoSaturated(uint32_t a, uint32_t b) {
    uint32_t t = a + b;
    t |= 0x10000100u - ((t >> 8) & 0x00ff00ffu);
    return t & 0x00ff00ffu;
}

// Premultiplied source over destination.
uint32_t over(uint32_t s, uint32_t d) {
    const uint32_t keep = 255 - (s >> 24);
    if (keep == 0 || d == 0)
        return s;
    const uint32_t rb = addTwoSaturated(scaleTwo(d & 0x00ff00ffu, keep), s & 0x00ff00ffu);
    const uint32_t ag = addTwoSaturated(scaleTwo((d >> 8) & 0x00ff00ffu, keep), (s >> 8) & 0x00ff00ffu);
    return rb | (ag << 8);
}

uint32_t tap(const Picture& p, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height)
        return 0;
    return p.pixels[y * p.stride + x];
}

// A row whose samples all fall on the picture's pixels (a half or quarter
// turn, a flip, a move by whole pixels): each device pixel is one picture
// pixel, which is what the blend below gives there, without reading the
// neighbours.
void compositeRowOnPixels(const Picture& picture, uint32_t* row, int x0, int x1, int64_t u, int64_t v,
                          int64_t stepU, int64_t stepV) {
    for (int x = x0; x < x1; ++x, u += stepU, v += stepV) {
        const int64_t sx = u >> 16, sy = v >> 16;
        if (static_cast<uint64_t>(sx) >= static_cast<uint64_t>(picture.width) ||
            static_cast<uint64_t>(sy) >= static_cast<uint64_t>(picture.height))
            continue;
        const uint32_t p = picture.pixels[sy * picture.stride + sx];
        if (p >= 0xff000000u)
            row[x] = p;
        else if (p)
            row[x] = over(p, row[x]);
    }
}

// Each device pixel's centre, mapped back into the picture, less half a
// pixel, is where its four neighbours are read. The fixed-point start of a
// row depends only on the row, so the same pixel samples the same place
// whatever box it is drawn in.
void compositeBox(const Picture& picture, const Target& target, const Box& box, const cairo_matrix_t& back) {
    const int64_t stepU = fixedPoint(back.xx), stepV = fixedPoint(back.yx);
    constexpr int64_t kFraction = 0xffff, kWeightBits = 0xff00;
    const bool wholeSteps = (stepU & kFraction) == 0 && (stepV & kFraction) == 0;
    for (int y = box.y0; y < box.y1; ++y) {
        int64_t u = fixedPoint(back.xx * 0.5 + back.xy * (y + 0.5) + back.x0 - 0.5) + box.x0 * stepU;
        int64_t v = fixedPoint(back.yx * 0.5 + back.yy * (y + 0.5) + back.y0 - 0.5) + box.x0 * stepV;
        uint32_t* row =
            target.pixels + static_cast<int64_t>(y + target.offsetY) * target.stride + target.offsetX;
        if (wholeSteps && (u & kWeightBits) == 0 && (v & kWeightBits) == 0) {
            compositeRowOnPixels(picture, row, box.x0, box.x1, u, v, stepU, stepV);
            continue;
        }
        for (int x = box.x0; x < box.x1; ++x, u += stepU, v += stepV) {
            const int64_t sx = u >> 16, sy = v >> 16;
            const uint32_t fx = static_cast<uint32_t>(u >> 8) & 0xff,
                           fy = static_cast<uint32_t>(v >> 8) & 0xff;
            uint32_t p;
            if (static_cast<uint64_t>(sx) < static_cast<uint64_t>(picture.width - 1) &&
                static_cast<uint64_t>(sy) < static_cast<uint64_t>(picture.height - 1)) {
                const uint32_t* top = picture.pixels + sy * picture.stride + sx;
                const uint32_t* bottom = top + picture.stride;
                // Most of a screen is flat colour, where the blend gives the colour back.
                p = top[0];
                if (top[1] != p || bottom[0] != p || bottom[1] != p)
                    p = bilinear(p, top[1], bottom[0], bottom[1], fx, fy);
            } else if (sx >= -1 && sy >= -1 && sx < picture.width && sy < picture.height) {
                p = bilinear(tap(picture, sx, sy), tap(picture, sx + 1, sy), tap(picture, sx, sy + 1),
                             tap(picture, sx + 1, sy + 1), fx, fy);
            } else {
                continue;
            }
            if (p)
                row[x] = over(p, row[x]);
        }
    }
}

// The device pixels the picture can reach, a pixel more around.
Box reach(const cairo_matrix_t& toDevice, int width, int height) {
    const CGRect r =
        CGRectApplyAffineTransform(CGRectMake(0, 0, width, height), {toDevice.xx, toDevice.yx, toDevice.xy,
                                                                     toDevice.yy, toDevice.x0, toDevice.y0});
    constexpr double kFar = 1 << 20;
    return {static_cast<int>(std::floor(std::max(CGRectGetMinX(r), -kFar))) - 1,
            static_cast<int>(std::floor(std::max(CGRectGetMinY(r), -kFar))) - 1,
            static_cast<int>(std::ceil(std::min(CGRectGetMaxX(r), kFar))) + 1,
            static_cast<int>(std::ceil(std::min(CGRectGetMaxY(r), kFar))) + 1};
}

bool isImage(cairo_surface_t* surface) {
    return cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
           cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
}

Target targetOf(cairo_surface_t* surface) {
    double dx = 0, dy = 0;
    cairo_surface_get_device_offset(surface, &dx, &dy);
    return {reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface)),
            cairo_image_surface_get_stride(surface) / 4, static_cast<int>(std::lround(dx)),
            static_cast<int>(std::lround(dy))};
}

// The device pixels a target surface holds.
Box heldBy(cairo_surface_t* surface, const Target& target) {
    return {-target.offsetX, -target.offsetY, cairo_image_surface_get_width(surface) - target.offsetX,
            cairo_image_surface_get_height(surface) - target.offsetY};
}

// A clip of whole-pixel rectangles is drawn straight into the target; any
// other clip through a transparent picture of the clip's extent, put on
// with the clip's coverage.
void compositeClipped(cairo_t* cr, const Picture& picture, const cairo_matrix_t& back, const Box& reachable) {
    cairo_surface_t* surface = cairo_get_group_target(cr);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* rects = cairo_copy_clip_rectangle_list(cr);
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    if (rects->status == CAIRO_STATUS_SUCCESS && isImage(surface)) {
        cairo_surface_flush(surface);
        const Target target = targetOf(surface);
        const Box held = heldBy(surface, target).cut(reachable);
        for (int i = 0; i < rects->num_rectangles; ++i) {
            const cairo_rectangle_t& r = rects->rectangles[i];
            const Box box = held.cut({static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                                      static_cast<int>(std::lround(r.x + r.width)),
                                      static_cast<int>(std::lround(r.y + r.height))});
            if (!box.empty())
                compositeBox(picture, target, box, back);
        }
        cairo_surface_mark_dirty(surface);
    } else {
        const Box box = reachable.cut({static_cast<int>(std::floor(cx0)), static_cast<int>(std::floor(cy0)),
                                       static_cast<int>(std::ceil(cx1)), static_cast<int>(std::ceil(cy1))});
        cairo_surface_t* layer =
            box.empty() ? nullptr
                        : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.x1 - box.x0, box.y1 - box.y0);
        if (layer && cairo_surface_status(layer) == CAIRO_STATUS_SUCCESS) {
            cairo_surface_flush(layer);
            const Target target{reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(layer)),
                                cairo_image_surface_get_stride(layer) / 4, -box.x0, -box.y0};
            compositeBox(picture, target, box, back);
            cairo_surface_mark_dirty(layer);
            cairo_set_source_surface(cr, layer, box.x0, box.y0);
            cairo_paint(cr);
        }
        if (layer)
            cairo_surface_destroy(layer);
    }
    cairo_rectangle_list_destroy(rects);
    cairo_restore(cr);
}

} // namespace

void BilinearBlit::composite(cairo_t* cr, cairo_surface_t* source, const cairo_matrix_t& sourceToUser) {
    if (!source || !isImage(source))
        return;
    cairo_surface_flush(source);
    const Picture picture{reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(source)),
                          cairo_image_surface_get_width(source), cairo_image_surface_get_height(source),
                          cairo_image_surface_get_stride(source) / 4};
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0)
        return;
    cairo_matrix_t ctm, toDevice;
    cairo_get_matrix(cr, &ctm);
    cairo_matrix_multiply(&toDevice, &sourceToUser, &ctm);
    cairo_matrix_t back = toDevice;
    // A map that squeezes the picture to (almost) nothing draws nothing; its
    // inverse would overflow the fixed-point steps.
    constexpr double kLargestStep = 1 << 14;
    if (cairo_matrix_invert(&back) != CAIRO_STATUS_SUCCESS ||
        std::max({std::abs(back.xx), std::abs(back.xy), std::abs(back.yx), std::abs(back.yy)}) > kLargestStep)
        return;
    const Box reachable = reach(toDevice, picture.width, picture.height);
    if (!reachable.empty())
        compositeClipped(cr, picture, back, reachable);
}

} // namespace platform
