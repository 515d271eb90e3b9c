#include "platform/graphics/BilinearBlit.h"

#include "platform/graphics/CGAffineTransform.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The blend of one sample whose neighbours may lie outside the picture,
// which counts as transparent there. Zero where nothing shows.
uint32_t sampleAtEdge(const Picture& picture, int64_t u, int64_t v) {
    const int64_t sx = u >> 16, sy = v >> 16;
    const uint32_t fx = static_cast<uint32_t>(u >> 8) & 0xff, fy = static_cast<uint32_t>(v >> 8) & 0xff;
    return bilinear(tap(picture, sx, sy), tap(picture, sx + 1, sy), tap(picture, sx, sy + 1),
                    tap(picture, sx + 1, sy + 1), fx, fy);
}

void compositeEdge(const Picture& picture, uint32_t* row, int x0, int x1, int64_t u, int64_t v, int64_t stepU,
                   int64_t stepV) {
    for (int x = x0; x < x1; ++x, u += stepU, v += stepV)
        if (const uint32_t p = sampleAtEdge(picture, u, v))
            row[x] = over(p, row[x]);
}

// Samples whose four neighbours all lie inside the picture, one at a time.
void compositeInsideOneByOne(const Picture& picture, uint32_t* row, int x0, int x1, int64_t u, int64_t v,
                             int64_t stepU, int64_t stepV) {
    for (int x = x0; x < x1; ++x, u += stepU, v += stepV) {
        const uint32_t* top = picture.pixels + (v >> 16) * picture.stride + (u >> 16);
        const uint32_t* bottom = top + picture.stride;
        // Most of a screen is flat colour, where the blend gives the colour back.
        uint32_t p = top[0];
        if (top[1] != p || bottom[0] != p || bottom[1] != p)
            p = bilinear(p, top[1], bottom[0], bottom[1], static_cast<uint32_t>(u >> 8) & 0xff,
                         static_cast<uint32_t>(v >> 8) & 0xff);
        if (p)
            row[x] = over(p, row[x]);
    }
}

#if defined(__SSE2__)
// The same blend and composite, four samples at a time: the weights of four
// samples come from one set of 16-bit products, each sample's two pairs of
// neighbours are weighed with one multiply-add each, and four results go
// over the target at once. Every step is exact integer arithmetic on the
// same values as the one-by-one path, so the bytes are the same.
class InsideFourAtOnce {
public:
    InsideFourAtOnce(int64_t u, int64_t v, int64_t stepU, int64_t stepV) {
        // Inside the picture a position is below 2^31, so its low 32 bits are
        // it exactly, and they advance exactly by the low 32 bits of a step.
        m_u = _mm_setr_epi32(lowBits(u), lowBits(u + stepU), lowBits(u + 2 * stepU), lowBits(u + 3 * stepU));
        m_v = _mm_setr_epi32(lowBits(v), lowBits(v + stepV), lowBits(v + 2 * stepV), lowBits(v + 3 * stepV));
        m_stepU = _mm_set1_epi32(lowBits(4 * stepU));
        m_stepV = _mm_set1_epi32(lowBits(4 * stepV));
    }

    // Four samples, whose top-left neighbours are at tops[0..3], onto row[0..3].
    void composite(const uint32_t* const tops[4], int stride, uint32_t* row) {
        const __m128i pairs[8] = {load(tops[0]),          load(tops[0] + stride), load(tops[1]),
                                  load(tops[1] + stride), load(tops[2]),          load(tops[2] + stride),
                                  load(tops[3]),          load(tops[3] + stride)};
        __m128i colour;
        if (flat(pairs, colour)) {
            putOver(colour, row);
        } else {
            __m128i topWeights, bottomWeights;
            weights(topWeights, bottomWeights);
            const __m128i first =
                _mm_packs_epi32(blendLane<0>(pairs[0], pairs[1], topWeights, bottomWeights),
                                blendLane<1>(pairs[2], pairs[3], topWeights, bottomWeights));
            const __m128i second =
                _mm_packs_epi32(blendLane<2>(pairs[4], pairs[5], topWeights, bottomWeights),
                                blendLane<3>(pairs[6], pairs[7], topWeights, bottomWeights));
            putOver(_mm_packus_epi16(first, second), row);
        }
        m_u = _mm_add_epi32(m_u, m_stepU);
        m_v = _mm_add_epi32(m_v, m_stepV);
    }

private:
    static int lowBits(int64_t value) { return static_cast<int>(static_cast<uint32_t>(value)); }

    // Interleaved (top-left, top-right) and (bottom-left, bottom-right)
    // weights of the four samples, as bilinear() makes them: a product of two
    // factors up to 256, shifted right by 8, is the high half of
    // (a << 7) * (b << 1), which stays within 16 bits.
    void weights(__m128i& top, __m128i& bottom) const {
        const __m128i byte = _mm_set1_epi32(0xff);
        const __m128i fractions = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(m_u, 8), byte),
                                                  _mm_and_si128(_mm_srli_epi32(m_v, 8), byte)); // fx, fy
        const __m128i rests = _mm_sub_epi16(_mm_set1_epi16(256), fractions);               // 256-fx, 256-fy
        const __m128i upper = _mm_slli_epi16(_mm_unpackhi_epi64(rests, rests), 1);         // 256-fy
        const __m128i lower = _mm_slli_epi16(_mm_unpackhi_epi64(fractions, fractions), 1); // fy
        const __m128i across = _mm_slli_epi16(_mm_unpacklo_epi64(rests, fractions), 7);    // 256-fx, fx
        const __m128i topPair = _mm_mulhi_epu16(across, upper);                            // tl, tr
        const __m128i bottomLeft = _mm_mulhi_epu16(across, lower);                         // bl, -
        const __m128i bottomRight = _mm_sub_epi16(
            _mm_sub_epi16(_mm_sub_epi16(_mm_set1_epi16(256), topPair), _mm_srli_si128(topPair, 8)),
            bottomLeft);
        top = _mm_unpacklo_epi16(topPair, _mm_srli_si128(topPair, 8));
        bottom = _mm_unpacklo_epi16(bottomLeft, bottomRight);
    }

    static __m128i load(const uint32_t* left) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(left));
    }

    // Most of a screen is flat colour, where the blend gives the colour back:
    // when all sixteen neighbours are one colour, that colour four times.
    static bool flat(const __m128i pairs[8], __m128i& colour) {
        colour = _mm_shuffle_epi32(pairs[0], 0);
        __m128i same = _mm_cmpeq_epi32(_mm_unpacklo_epi64(pairs[0], pairs[1]), colour);
        for (int i = 2; i < 8; i += 2)
            same = _mm_and_si128(same, _mm_cmpeq_epi32(_mm_unpacklo_epi64(pairs[i], pairs[i + 1]), colour));
        return _mm_movemask_epi8(same) == 0xffff;
    }

    // Two neighbours side by side, as (left, right) pairs of 16-bit channels.
    static __m128i pairOf(__m128i pair) {
        const __m128i wide = _mm_unpacklo_epi8(pair, _mm_setzero_si128());
        return _mm_unpacklo_epi16(wide, _mm_srli_si128(wide, 8));
    }

    // Sample `Lane` of the four, as four 32-bit channels.
    template <int Lane> static __m128i blendLane(__m128i top, __m128i bottom, __m128i tops, __m128i bottoms) {
        constexpr int kLane = Lane * 0x55;
        const __m128i sum = _mm_add_epi32(_mm_madd_epi16(pairOf(top), _mm_shuffle_epi32(tops, kLane)),
                                          _mm_madd_epi16(pairOf(bottom), _mm_shuffle_epi32(bottoms, kLane)));
        return _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(0x80)), 8);
    }

    // Premultiplied source over the target, as over() does per pixel:
    // opaque samples are stored, the rest keep (255 - alpha) / 255 of the
    // target, rounded the same way, plus the source, saturated.
    static void putOver(__m128i source, uint32_t* row) {
        const __m128i opaque = _mm_cmpeq_epi8(source, _mm_set1_epi8(static_cast<char>(0xff)));
        if ((_mm_movemask_epi8(opaque) & 0x8888) == 0x8888) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row), source);
            return;
        }
        const __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
        const __m128i zero = _mm_setzero_si128();
        const __m128i kept =
            _mm_packus_epi16(scaled(_mm_unpacklo_epi8(target, zero), _mm_unpacklo_epi8(source, zero)),
                             scaled(_mm_unpackhi_epi8(target, zero), _mm_unpackhi_epi8(source, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row), _mm_adds_epu8(kept, source));
    }

    // Two target pixels' channels times (255 - the source's alpha) / 255.
    static __m128i scaled(__m128i target, __m128i source) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, 0xff), 0xff);
        const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(target, keep), _mm_set1_epi16(0x80));
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    }

    __m128i m_u, m_v, m_stepU, m_stepV;
};
#endif

void compositeInside(const Picture& picture, uint32_t* row, int x0, int x1, int64_t u, int64_t v,
                     int64_t stepU, int64_t stepV) {
#if defined(__SSE2__)
    // Positions inside a picture of at most this size fit in 31 bits.
    constexpr int kLargest = 32767;
    if (x1 - x0 >= 4 && picture.width <= kLargest && picture.height <= kLargest) {
        InsideFourAtOnce four(u, v, stepU, stepV);
        for (; x0 + 4 <= x1; x0 += 4) {
            const uint32_t* tops[4];
            for (const uint32_t*& top : tops) {
                top = picture.pixels + (v >> 16) * picture.stride + (u >> 16);
                u += stepU;
                v += stepV;
            }
            four.composite(tops, picture.stride, row + x0);
        }
    }
#endif
    compositeInsideOneByOne(picture, row, x0, x1, u, v, stepU, stepV);
}

// Device pixels [x0, x1) of a row.
struct Span {
    int x0 = 0, x1 = 0;
    bool empty() const { return x1 <= x0; }
    Span cut(const Span& other) const { return {std::max(x0, other.x0), std::min(x1, other.x1)}; }
};

int64_t floorDivide(int64_t a, int64_t b) { // b > 0
    return a / b - (a % b < 0 ? 1 : 0);
}

// The pixels of `within` whose position start + x * step lies in [low, high).
// Exact, so each pixel takes the same path it would testing its own position.
Span spanWhere(int64_t start, int64_t step, int64_t low, int64_t high, Span within) {
    int64_t first = within.x0, end = within.x1;
    if (step == 0) {
        if (start < low || start >= high)
            end = first;
    } else if (step > 0) {
        first = std::max(first, floorDivide(low - start + step - 1, step));
        end = std::min(end, floorDivide(high - start + step - 1, step));
    } else {
        first = std::max(first, floorDivide(start - high, -step) + 1);
        end = std::min(end, floorDivide(start - low, -step) + 1);
    }
    first = std::clamp<int64_t>(first, within.x0, within.x1);
    return {static_cast<int>(first), static_cast<int>(std::clamp<int64_t>(end, first, within.x1))};
}

// Each device pixel's centre, mapped back into the picture, less half a
// pixel, is where its four neighbours are read. The fixed-point start of a
// row depends only on the row, so the same pixel samples the same place
// whatever box it is drawn in. A row splits into the pixels that read only
// inside the picture, those at its edges, and those that reach nothing.
void compositeBox(const Picture& picture, const Target& target, const Box& box, const cairo_matrix_t& back) {
    const int64_t stepU = fixedPoint(back.xx), stepV = fixedPoint(back.yx);
    constexpr int64_t kFraction = 0xffff, kWeightBits = 0xff00;
    const bool wholeSteps = (stepU & kFraction) == 0 && (stepV & kFraction) == 0;
    const int64_t width = static_cast<int64_t>(picture.width) << 16,
                  height = static_cast<int64_t>(picture.height) << 16;
    for (int y = box.y0; y < box.y1; ++y) {
        const int64_t u0 = fixedPoint(back.xx * 0.5 + back.xy * (y + 0.5) + back.x0 - 0.5);
        const int64_t v0 = fixedPoint(back.yx * 0.5 + back.yy * (y + 0.5) + back.y0 - 0.5);
        uint32_t* row =
            target.pixels + static_cast<int64_t>(y + target.offsetY) * target.stride + target.offsetX;
        int64_t u = u0 + box.x0 * stepU, v = v0 + box.x0 * stepV;
        if (wholeSteps && (u & kWeightBits) == 0 && (v & kWeightBits) == 0) {
            compositeRowOnPixels(picture, row, box.x0, box.x1, u, v, stepU, stepV);
            continue;
        }
        const Span reached = spanWhere(u0, stepU, -kOne, width, {box.x0, box.x1})
                                 .cut(spanWhere(v0, stepV, -kOne, height, {box.x0, box.x1}));
        if (reached.empty())
            continue;
        Span inside = spanWhere(u0, stepU, 0, width - kOne, reached)
                          .cut(spanWhere(v0, stepV, 0, height - kOne, reached));
        if (inside.empty())
            inside = {reached.x1, reached.x1};
        const auto at = [&](int x) { return std::pair{u0 + x * stepU, v0 + x * stepV}; };
        auto [u1, v1] = at(reached.x0);
        compositeEdge(picture, row, reached.x0, inside.x0, u1, v1, stepU, stepV);
        auto [u2, v2] = at(inside.x0);
        compositeInside(picture, row, inside.x0, inside.x1, u2, v2, stepU, stepV);
        auto [u3, v3] = at(inside.x1);
        compositeEdge(picture, row, inside.x1, reached.x1, u3, v3, stepU, stepV);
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
