/*
 * Draws a stretchable picture through a bitmap composed at its device size. draw places the
 * rectangle on the device grid, describes the result as a Key, gets a bitmap from copyFor and
 * paints it back in user units. copyFor returns a kept bitmap or has compose make one. The kept
 * bitmaps and recent keys hang on the picture's cairo surface, and one mutex guards them for all
 * pictures.
 */
#include "platform/graphics/StretchedImageCopy.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/DevicePlacement.h"
#include "platform/graphics/UIImage.h"

#include <cairo.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// What a composed copy was made for: the caps and mode (one picture's
// pixels serve several stretchable pictures), the size in device pixels and
// the device's pixels per point.
struct Key {
    UIEdgeInsets caps;
    UIImageResizingMode mode = UIImageResizingMode::Tile;
    int width = 0, height = 0;
    // Needed beside the pixel size because the parts are drawn in points: 200 pixels are 100
    // points at scale 2 but 200 points at scale 1.
    double scaleX = 0, scaleY = 0;
    bool operator==(const Key&) const = default;
};

constexpr size_t kMostKept = 4;
constexpr size_t kAsksRemembered = 8;

// Held on the picture's pixels, so they go with them.
struct Copies {
    // Shared ownership lets a copy dropped from this list live on while a draw still uses it.
    std::deque<std::pair<Key, std::shared_ptr<UIImage>>> kept;
    std::deque<Key> asked;
};

const cairo_user_data_key_t kCopiesKey{};

std::mutex& copiesMutex() {
    static std::mutex mutex;
    return mutex;
}

Copies* copiesOf(cairo_surface_t* surface) {
    auto* copies = static_cast<Copies*>(cairo_surface_get_user_data(surface, &kCopiesKey));
    if (copies)
        return copies;
    copies = new Copies;
    // Once attached, cairo runs the deleter when the surface goes. If attaching fails it does not,
    // so the object is deleted by hand below.
    if (cairo_surface_set_user_data(surface, &kCopiesKey, copies, [](void* data) {
            delete static_cast<Copies*>(data);
        }) != CAIRO_STATUS_SUCCESS) {
        delete copies;
        return nullptr;
    }
    return copies;
}

std::shared_ptr<UIImage> compose(const UIImage& image, const Key& key,
                                 const StretchedImageCopy::Compose& parts) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, key.width, key.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    {
        CGContext context(surface, 1);
        context.scaleCTM(key.scaleX, key.scaleY);
        // Dividing by the scale just set makes the rectangle cover the surface exactly.
        parts(image, context, CGRectMake(0, 0, key.width / key.scaleX, key.height / key.scaleY));
    }
    cairo_surface_flush(surface);
    return UIImage::imageWithSurface(surface, 1);
}

// The copy for key: kept, or made now and kept when asked before lately.
std::shared_ptr<UIImage> copyFor(const UIImage& image, const Key& key,
                                 const StretchedImageCopy::Compose& parts) {
    // Held while composing too, and not recursive: parts must not lead back into
    // StretchedImageCopy::draw on this thread.
    std::lock_guard<std::mutex> lock(copiesMutex());
    Copies* copies = copiesOf(image.surface());
    if (!copies)
        return compose(image, key, parts);
    for (const auto& [k, copy] : copies->kept)
        if (k == key)
            return copy;
    auto copy = compose(image, key, parts);
    if (!copy)
        return nullptr;
    // Tested before this ask is noted, or a first ask would count as a repeat. The first draw
    // composes and notes the key, the second composes again and keeps, the third finds the kept
    // copy. A hit does not reorder the list, so the copy kept earliest goes first.
    if (std::find(copies->asked.begin(), copies->asked.end(), key) != copies->asked.end()) {
        copies->kept.emplace_front(key, copy);
        if (copies->kept.size() > kMostKept)
            copies->kept.pop_back();
    }
    copies->asked.push_front(key);
    if (copies->asked.size() > kAsksRemembered)
        copies->asked.pop_back();
    return copy;
}

} // namespace

bool StretchedImageCopy::draw(CGContext& context, CGRect rect, const UIImage& image, const Compose& compose) {
    if (!image.surface())
        return false;
    const auto place = DevicePlacement::of(context.cairo(), rect);
    if (!place)
        return false;
    // Gives the key its scale, and the offsets that take device pixels back to user units: with xx
    // 2 and x0 10, a device left of 30 becomes 10.
    cairo_matrix_t ctm;
    cairo_get_matrix(context.cairo(), &ctm);
    const Key key{image.capInsets(), image.resizingMode(), place->width, place->height, ctm.xx, ctm.yy};
    const auto copy = copyFor(image, key, compose);
    if (!copy)
        return false;
    // The copy's pixels fall exactly on the device's.
    context.drawImage(CGRectMake((place->left - ctm.x0) / ctm.xx, (place->top - ctm.y0) / ctm.yy,
                                 place->width / ctm.xx, place->height / ctm.yy),
                      *copy);
    return true;
}

} // namespace platform
