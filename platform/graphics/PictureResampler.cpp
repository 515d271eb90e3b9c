#include "platform/graphics/PictureResampler.h"

#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// Below this scale the library's good filter averages boxes of pixels.
constexpr double kBilinearDown = 0.75;
// Boxes wider than this many source pixels are clipped, as the library does.
constexpr double kWidestBox = 16;
constexpr int kSubsampleBits = 4;

// A surface over memory that is not cleared first: the resampling writes
// every pixel of it.
cairo_surface_t* uncleared(int width, int height) {
    static const cairo_user_data_key_t kMemory{};
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride <= 0)
        return nullptr;
    auto* data =
        static_cast<unsigned char*>(std::malloc(static_cast<size_t>(stride) * static_cast<size_t>(height)));
    if (!data)
        return nullptr;
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &kMemory, data, std::free) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        std::free(data);
        return nullptr;
    }
    return surface;
}

// Source pixels per copied pixel along an axis, as the box filter's width.
double boxWidth(double sourcePerPixel) {
    return sourcePerPixel < 1 / kBilinearDown ? 1 : std::min(sourcePerPixel, kWidestBox);
}

void setFilter(pixman_image_t* image, double sourcePerPixelX, double sourcePerPixelY) {
    if (sourcePerPixelX < 1 / kBilinearDown && sourcePerPixelY < 1 / kBilinearDown) {
        pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        return;
    }
    int count = 0;
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &count, pixman_double_to_fixed(boxWidth(sourcePerPixelX)),
        pixman_double_to_fixed(boxWidth(sourcePerPixelY)), PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
        PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, kSubsampleBits, kSubsampleBits);
    if (params)
        pixman_image_set_filter(image, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
    else
        pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    std::free(params);
}

// The copies a picture keeps on its surface, and the sizes asked lately: one
// picture often shows at a few sizes at once (a cover in a list and large
// above it, a bar's track and its fill).
struct KeptCopies {
    struct Size {
        int width = 0, height = 0;
        bool operator==(const Size&) const = default;
    };
    struct Kept {
        Size size;
        PictureResampler::Part part;
        cairo_surface_t* surface = nullptr;
    };
    std::deque<Kept> kept;
    std::deque<Size> asked;
    ~KeptCopies() {
        for (auto& copy : kept)
            cairo_surface_destroy(copy.surface);
    }
};

bool holds(const PictureResampler::Part& outer, const PictureResampler::Part& inner) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 && outer.y1 >= inner.y1;
}

double area(const PictureResampler::Part& part) {
    return double(part.x1 - part.x0) * double(part.y1 - part.y0);
}

// What of a size asked again is kept: the whole copy, unless it is far
// larger than what shows (a picture zoomed past its frame), where the part
// that shows is kept and serves while later draws show no more of it.
PictureResampler::Part partToKeep(int width, int height, const PictureResampler::Part& shown) {
    constexpr double kSmallWhole = 512.0 * 512.0;
    constexpr double kMostWholePerShown = 4;
    const PictureResampler::Part whole{0, 0, width, height};
    return area(whole) <= kSmallWhole || area(whole) <= kMostWholePerShown * area(shown) ? whole : shown;
}

const cairo_user_data_key_t kKeptKey{};

std::mutex& keptMutex() {
    static std::mutex mutex;
    return mutex;
}

KeptCopies* keptOn(cairo_surface_t* source) {
    auto* copies = static_cast<KeptCopies*>(cairo_surface_get_user_data(source, &kKeptKey));
    if (copies)
        return copies;
    copies = new KeptCopies;
    if (cairo_surface_set_user_data(source, &kKeptKey, copies, [](void* data) {
            delete static_cast<KeptCopies*>(data);
        }) != CAIRO_STATUS_SUCCESS) {
        delete copies;
        return nullptr;
    }
    return copies;
}

// The sizes asked for, newest first, as many as are remembered.
void noteAsked(KeptCopies& copies, const KeptCopies::Size& size) {
    copies.asked.push_front(size);
    if (copies.asked.size() > PictureResampler::kAsksRemembered)
        copies.asked.pop_back();
}

// A copy kept newest first; the oldest goes when too many are kept.
void keepNewest(KeptCopies& copies, KeptCopies::Kept kept) {
    copies.kept.push_front(kept);
    if (copies.kept.size() > PictureResampler::kMostKept) {
        cairo_surface_destroy(copies.kept.back().surface);
        copies.kept.pop_back();
    }
}

pixman_format_code_t formatOf(cairo_surface_t* surface) {
    switch (cairo_image_surface_get_format(surface)) {
    case CAIRO_FORMAT_ARGB32:
        return PIXMAN_a8r8g8b8;
    case CAIRO_FORMAT_RGB24:
        return PIXMAN_x8r8g8b8;
    default:
        return pixman_format_code_t(0);
    }
}

} // namespace

PictureResampler::Copy PictureResampler::copy(cairo_surface_t* source, int width, int height,
                                              const Part& shown) {
    if (!source)
        return {};
    std::lock_guard<std::mutex> lock(keptMutex());
    KeptCopies* copies = keptOn(source);
    if (!copies)
        return {resample(source, width, height, shown), shown.x0, shown.y0};
    const KeptCopies::Size size{width, height};
    for (auto it = copies->kept.begin(); it != copies->kept.end(); ++it)
        if (it->size == size) {
            if (holds(it->part, shown))
                return {cairo_surface_reference(it->surface), it->part.x0, it->part.y0};
            cairo_surface_destroy(it->surface);
            copies->kept.erase(it);
            break;
        }
    const bool again = std::find(copies->asked.begin(), copies->asked.end(), size) != copies->asked.end();
    noteAsked(*copies, size);
    if (!again)
        return {resample(source, width, height, shown), shown.x0, shown.y0};
    const Part part = partToKeep(width, height, shown);
    cairo_surface_t* copy = resample(source, width, height, part);
    if (!copy)
        return {};
    keepNewest(*copies, {size, part, cairo_surface_reference(copy)});
    return {copy, part.x0, part.y0};
}

// The copy is made outside the lock: a frame drawing another picture on
// the main thread meanwhile does not wait for it.
void PictureResampler::keep(cairo_surface_t* source, int width, int height) {
    if (!source || width <= 0 || height <= 0)
        return;
    const Part whole{0, 0, width, height};
    const KeptCopies::Size size{width, height};
    auto keptWhole = [&](KeptCopies& copies) {
        return std::any_of(copies.kept.begin(), copies.kept.end(),
                           [&](const KeptCopies::Kept& k) { return k.size == size && holds(k.part, whole); });
    };
    {
        std::lock_guard<std::mutex> lock(keptMutex());
        KeptCopies* copies = keptOn(source);
        if (!copies || keptWhole(*copies))
            return;
    }
    cairo_surface_t* copy = resample(source, width, height, whole);
    if (!copy)
        return;
    std::lock_guard<std::mutex> lock(keptMutex());
    KeptCopies* copies = keptOn(source);
    if (!copies || keptWhole(*copies)) {
        cairo_surface_destroy(copy);
        return;
    }
    std::erase_if(copies->kept, [&](const KeptCopies::Kept& k) {
        if (k.size == size)
            cairo_surface_destroy(k.surface);
        return k.size == size;
    });
    noteAsked(*copies, size);
    keepNewest(*copies, {size, whole, copy});
}

// The copy's pixel (i, j) samples the picture at ((i + 1/2) W / width,
// (j + 1/2) H / height). The transform is a pure scale and the part's
// corner an integer offset, so the sample positions of a part are computed
// exactly as those of the whole.
cairo_surface_t* PictureResampler::resample(cairo_surface_t* source, int width, int height,
                                            const Part& part) {
    const int x = part.x0, y = part.y0, partWidth = part.x1 - part.x0, partHeight = part.y1 - part.y0;
    if (!source || cairo_surface_get_type(source) != CAIRO_SURFACE_TYPE_IMAGE || width <= 0 || height <= 0)
        return nullptr;
    const pixman_format_code_t format = formatOf(source);
    const int sourceWidth = cairo_image_surface_get_width(source),
              sourceHeight = cairo_image_surface_get_height(source);
    if (!format || sourceWidth <= 0 || sourceHeight <= 0 || x < 0 || y < 0 || partWidth <= 0 ||
        partHeight <= 0 || x + partWidth > width || y + partHeight > height)
        return nullptr;
    cairo_surface_flush(source);
    cairo_surface_t* copy = uncleared(partWidth, partHeight);
    if (!copy)
        return nullptr;
    pixman_image_t* from = pixman_image_create_bits(
        format, sourceWidth, sourceHeight, reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(source)),
        cairo_image_surface_get_stride(source));
    pixman_image_t* to =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, partWidth, partHeight,
                                 reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(copy)),
                                 cairo_image_surface_get_stride(copy));
    if (!from || !to) {
        if (from)
            pixman_image_unref(from);
        if (to)
            pixman_image_unref(to);
        cairo_surface_destroy(copy);
        return nullptr;
    }
    const double perPixelX = double(sourceWidth) / width, perPixelY = double(sourceHeight) / height;
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(perPixelX), pixman_double_to_fixed(perPixelY));
    pixman_image_set_transform(from, &scale);
    pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);
    setFilter(from, perPixelX, perPixelY);
    pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, x, y, 0, 0, 0, 0, partWidth, partHeight);
    pixman_image_unref(from);
    pixman_image_unref(to);
    cairo_surface_mark_dirty(copy);
    return copy;
}

} // namespace platform
