/*
 * Loads, transforms, draws and encodes pictures held as cairo image surfaces. The loaders decode
 * their bytes and end in imageWithSurface, which takes over the surface reference it is given.
 * Resizable and rescaled variants share the pixels through an extra reference, while cropping and
 * blurring write to a new surface. Drawing goes to the thread's current context, and images with
 * cap insets are drawn there in nine parts. Named images stay in a process-wide cache behind a
 * mutex.
 */
#include "platform/graphics/UIImage.h"

#include "platform/foundation/Sandbox.h"
#include "platform/graphics/BoxBlur.h"
#include "platform/graphics/GraphicsLog.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/PictureResampler.h"
#include "platform/graphics/StretchedImageCopy.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIScreen.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <tuple>

namespace {

// One cache serves the whole process, so the map must be touched under the mutex. Callers hold
// shared pointers, so an image in use outlives a clearing of the cache.
struct NamedImages {
    std::mutex mutex;
    // Keyed by bundle folder, name and screen scale.
    std::map<std::tuple<std::string, std::string, double>, std::shared_ptr<UIImage>> cache;
};

NamedImages& named() {
    static NamedImages images;
    return images;
}

// No value means the file could not be opened; an empty file gives an empty vector.
std::optional<std::vector<uint8_t>> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The files to try for a name on a screen of the given scale, best first.
std::vector<std::pair<std::string, double>> candidates(const std::string& name, double screenScale) {
    std::filesystem::path path(name);
    std::string ext = path.extension().string();
    // The folder stays in the stem, so "icons/star.png" becomes "icons/star" and the scale suffix
    // goes before the extension.
    std::string stem = (path.parent_path() / path.stem()).string();
    std::vector<std::string> exts = ext.empty() ? std::vector<std::string>{".png", ".jpg"} : std::vector{ext};
    std::vector<double> scales =
        screenScale >= 3 ? std::vector<double>{3, 2, 1} : std::vector<double>{2, 3, 1};
    if (screenScale < 2)
        scales = {1, 2, 3};
    std::vector<std::pair<std::string, double>> files;
    for (const std::string& e : exts)
        for (double s : scales)
            files.emplace_back(s == 1 ? stem + e : stem + "@" + std::to_string(int(s)) + "x" + e, s);
    return files;
}

cairo_surface_t* newSurface(int w, int h) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, w), std::max(1, h));
    // Cairo reports failure through an error surface and not a null pointer; it is turned into
    // null here so callers need one simple test.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// Cairo delivers the PNG in pieces, which are joined in the vector passed as closure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// The gdk-pixbuf counterpart of appendBytes; returning TRUE lets the encoder continue.
gboolean appendBuffer(const gchar* data, gsize count, GError**, gpointer closure) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + count);
    return TRUE;
}

} // namespace

// Adopts the caller's surface reference without adding one. A scale of zero or less becomes 1
// because size() divides by it.
UIImage::UIImage(cairo_surface_t* surface, double scale)
    : m_surface(surface), m_scale(scale > 0 ? scale : 1) {}

UIImage::~UIImage() {
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

// The caller gives up its reference here, so code that keeps using the surface has to pass
// cairo_surface_reference(surface).
std::shared_ptr<UIImage> UIImage::imageWithSurface(cairo_surface_t* surface, double scale) {
    if (!surface)
        return nullptr;
    return std::shared_ptr<UIImage>(new UIImage(surface, scale));
}

std::shared_ptr<UIImage> UIImage::imageWithSurfaceCopy(cairo_surface_t* source, double scale) {
    int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
    cairo_surface_t* copy = newSurface(w, h);
    if (!copy)
        return nullptr;
    cairo_t* cr = cairo_create(copy);
    // SOURCE replaces the destination pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return imageWithSurface(copy, scale);
}

void UIImage::clearNamedImageCache() {
    auto& n = named();
    std::lock_guard lock(n.mutex);
    n.cache.clear();
}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name) {
    // Two dots are looked for anywhere in the name, so "a..b" is refused as well as "../a".
    if (name.empty() || name.find("..") != std::string::npos) {
        platform::GraphicsLog::warn("image name '" + name + "' is not a bundle name");
        return nullptr;
    }
    double screenScale = UIScreen::mainScreen().scale();
    auto& n = named();
    std::string root = platform::Sandbox::bundleResources();
    // Folder and screen scale are part of the key, so a change of either leads to a new search and
    // not to a picture chosen for the old setting.
    auto key = std::make_tuple(root, name, screenScale);
    {
        // The lock is dropped before the file is read and decoded, so a slow load does not hold up
        // other threads. Two threads may load the same name at once; the later one replaces the
        // entry and both results stay usable.
        std::lock_guard lock(n.mutex);
        auto found = n.cache.find(key);
        if (found != n.cache.end())
            return found->second;
    }
    for (const auto& [file, scale] : candidates(name, screenScale)) {
        std::filesystem::path path = std::filesystem::path(root) / file;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            continue;
        auto bytes = readFile(path.string());
        auto image = bytes ? imageWithData(*bytes, scale) : nullptr;
        // The first file that exists decides: if it cannot be read or decoded, the remaining
        // candidates are not tried. The failure is not cached, so the next call tries again.
        if (!image)
            return nullptr;
        std::lock_guard lock(n.mutex);
        n.cache[key] = image;
        return image;
    }
    platform::GraphicsLog::warn("no image named '" + name + "' in the bundle");
    return nullptr;
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path) {
    auto bytes = readFile(path);
    if (!bytes) {
        platform::GraphicsLog::warn("cannot read image file " + path);
        return nullptr;
    }
    std::string stem = std::filesystem::path(path).stem().string();
    double scale = 1;
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0)
        scale = 2;
    else if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@3x") == 0)
        scale = 3;
    return imageWithData(*bytes, scale);
}

std::shared_ptr<UIImage> UIImage::imageWithData(const std::vector<uint8_t>& data, double scale) {
    return imageWithData(data.data(), data.size(), scale);
}

std::shared_ptr<UIImage> UIImage::imageWithData(const uint8_t* data, size_t size, double scale) {
    auto result = platform::ImageDecoder::decode(data, size);
    if (!result.ok()) {
        platform::GraphicsLog::warn("image refused: " + result.error);
        return nullptr;
    }
    cairo_surface_t* surface = result.frames[0].surface;
    // The image now owns this surface; clearing the pointer keeps the frame from releasing it as
    // well.
    result.frames[0].surface = nullptr;
    result.frames.clear();
    return imageWithSurface(surface, scale);
}

std::shared_ptr<UIImage> UIImage::animatedImageWithGIFData(const std::vector<uint8_t>& data) {
    auto result = platform::ImageDecoder::decodeAllFrames(data.data(), data.size());
    if (!result.ok()) {
        platform::GraphicsLog::warn("GIF refused: " + result.error);
        return nullptr;
    }
    std::vector<std::shared_ptr<UIImage>> frames;
    std::vector<double> delays;
    double total = 0;
    for (auto& frame : result.frames) {
        frames.push_back(imageWithSurface(frame.surface, 1));
        frame.surface = nullptr;
        delays.push_back(frame.delay);
        total += frame.delay;
    }
    result.frames.clear();
    auto image = animatedImageWithImages(std::move(frames), total);
    // animatedImageWithImages has spread the total evenly; the GIF's own delays replace that.
    image->m_delays = std::move(delays);
    return image;
}

std::shared_ptr<UIImage> UIImage::animatedImageWithImages(std::vector<std::shared_ptr<UIImage>> images,
                                                          double duration) {
    // Null entries go first, so the division below counts real frames: four images over 2 seconds
    // get 0.5 seconds each.
    std::erase(images, nullptr);
    if (images.empty())
        return nullptr;
    // The animated image shares the first frame's surface, scale and caps, so drawing it as a
    // still shows that frame.
    auto image = images[0]->copyWithSurface(cairo_surface_reference(images[0]->m_surface));
    image->m_frames = std::move(images);
    image->m_duration = duration;
    image->m_delays.assign(image->m_frames.size(), duration / double(image->m_frames.size()));
    return image;
}

// Takes over the given reference and carries scale, caps and resizing mode across. Frames and
// delays are not copied, so a variant of an animated image is a still. Variants may share one
// surface, so its pixels must not be changed in place.
std::shared_ptr<UIImage> UIImage::copyWithSurface(cairo_surface_t* surface) const {
    auto image = imageWithSurface(surface, m_scale);
    if (image) {
        image->m_capInsets = m_capInsets;
        image->m_resizingMode = m_resizingMode;
    }
    return image;
}

CGSize UIImage::size() const {
    return {pixelWidth() / m_scale, pixelHeight() / m_scale};
}
int UIImage::pixelWidth() const {
    return m_surface ? cairo_image_surface_get_width(m_surface) : 0;
}
int UIImage::pixelHeight() const {
    return m_surface ? cairo_image_surface_get_height(m_surface) : 0;
}

std::shared_ptr<UIImage> UIImage::resizableImageWithCapInsets(UIEdgeInsets insets,
                                                              UIImageResizingMode mode) const {
    auto image = copyWithSurface(cairo_surface_reference(m_surface));
    image->m_capInsets = insets;
    image->m_resizingMode = mode;
    return image;
}

std::shared_ptr<UIImage> UIImage::stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const {
    CGSize s = size();
    UIEdgeInsets insets;
    insets.left = std::max(0, leftCapWidth);
    insets.top = std::max(0, topCapHeight);
    // The far cap takes what is left after one point, which becomes the stretching middle: 21
    // points wide with a left cap of 10 gives a right cap of 21 - 10 - 1 = 10. A cap of 0 leaves
    // both sides 0, so that whole axis stretches.
    insets.right = leftCapWidth > 0 ? std::max(0.0, s.width - insets.left - 1) : 0;
    insets.bottom = topCapHeight > 0 ? std::max(0.0, s.height - insets.top - 1) : 0;
    return resizableImageWithCapInsets(insets, UIImageResizingMode::Stretch);
}

std::shared_ptr<UIImage> UIImage::imageWithScale(double scale) const {
    auto image = copyWithSurface(cairo_surface_reference(m_surface));
    // The pixels stay and the size in points changes: 40 pixels are 20 points at scale 2 and 40
    // points at scale 1.
    image->m_scale = scale > 0 ? scale : 1;
    return image;
}

std::shared_ptr<UIImage> UIImage::imageScaledToSize(CGSize size) const {
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    UIGraphicsBeginImageContextWithOptions(size, false, m_scale);
    // Calling drawImage directly bypasses the nine-part drawing, so cap insets have no effect on
    // the result.
    UIGraphicsGetCurrentContext()->drawImage(CGRectMake(0, 0, size.width, size.height), *this);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

std::shared_ptr<UIImage> UIImage::imageByCroppingToRect(CGRect pixelRect) const {
    CGRect whole = CGRectMake(0, 0, pixelWidth(), pixelHeight());
    // The rectangle is first widened to whole pixels, so 0.5 to 2.5 becomes 0 to 3, and then cut
    // to the picture.
    CGRect r = CGRectIntersection(CGRectIntegral(pixelRect), whole);
    if (CGRectIsEmpty(r))
        return nullptr;
    cairo_surface_t* surface = newSurface(int(r.size.width), int(r.size.height));
    if (!surface)
        return nullptr;
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The negative offset brings the crop's corner to the new surface's origin. The new image
    // keeps the scale but not the cap insets.
    cairo_set_source_surface(cr, m_surface, -r.origin.x, -r.origin.y);
    cairo_paint(cr);
    cairo_destroy(cr);
    return imageWithSurface(surface, m_scale);
}

void UIImage::prepareScaledCopy(int width, int height) const {
    // At the picture's own pixel size there is nothing to resample.
    if (m_surface && (width != pixelWidth() || height != pixelHeight()))
        platform::PictureResampler::keep(m_surface, width, height);
}

std::shared_ptr<UIImage> UIImage::imageByBlurring(double radiusPixels) const {
    // The blur writes into the pixels, so it needs a copy; the original surface may be shared with
    // other images.
    auto copy = imageWithSurfaceCopy(m_surface, m_scale);
    if (!copy)
        return nullptr;
    // Cairo requires a flush before its pixels are accessed directly and mark_dirty after they are
    // changed, or it may work from stale contents.
    cairo_surface_flush(copy->m_surface);
    platform::BoxBlur::blurARGB32(cairo_image_surface_get_data(copy->m_surface), copy->pixelWidth(),
                                  copy->pixelHeight(), cairo_image_surface_get_stride(copy->m_surface),
                                  platform::BoxBlur::passRadiusForSpread(radiusPixels));
    cairo_surface_mark_dirty(copy->m_surface);
    return copy;
}

void UIImage::drawAtPoint(CGPoint point) const {
    drawInRect({point, size()});
}

void UIImage::drawInRect(CGRect rect, double alpha) const {
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    context->saveGState();
    // The alpha multiplies the one already set: 0.5 inside a context at 0.5 draws at 0.25. The
    // saved state brings the old value back.
    context->setAlpha(context->alpha() * alpha);
    drawInRect(rect);
    context->restoreGState();
}

namespace {

// The one pixel column (or row) at a seam of caps that meet, inside the picture.
CGRect seamColumn(CGRect src, int pixelWidth) {
    // The seam can lie on the far edge, one past the last pixel: a cap of 10 points at scale 2 in
    // a 20 pixel picture gives x = 20, clamped to 19.
    double x = std::clamp(std::floor(src.origin.x), 0.0, std::max(0.0, pixelWidth - 1.0));
    return CGRectMake(x, src.origin.y, 1, src.size.height);
}

CGRect seamRow(CGRect src, int pixelHeight) {
    double y = std::clamp(std::floor(src.origin.y), 0.0, std::max(0.0, pixelHeight - 1.0));
    return CGRectMake(src.origin.x, y, src.size.width, 1);
}

// Nine parts: corners keep their size, edges and middle stretch or tile. When
// the rectangle is smaller than the caps, the caps shrink in proportion. Caps
// that meet leave no middle in the picture: then the pixel on their seam is
// what stretches, as on the phone, so the drawing has no gap.
void drawNineParts(const UIImage& image, CGContext& context, CGRect rect) {
    const UIEdgeInsets caps = image.capInsets();
    const double scale = image.scale();
    // Caps of 10 and 10 in a width of 15 give 15 / 20 = 0.75, so each shrinks to 7.5 and the
    // middle gets no width. Without caps the division is not reached, as the width is not
    // negative.
    double fx = caps.left + caps.right > rect.size.width ? rect.size.width / (caps.left + caps.right) : 1;
    double fy = caps.top + caps.bottom > rect.size.height ? rect.size.height / (caps.top + caps.bottom) : 1;
    CGSize s = image.size();
    double srcX[4] = {0, caps.left, s.width - caps.right, s.width};
    double srcY[4] = {0, caps.top, s.height - caps.bottom, s.height};
    double dstX[4] = {rect.origin.x, rect.origin.x + caps.left * fx, CGRectGetMaxX(rect) - caps.right * fx,
                      CGRectGetMaxX(rect)};
    double dstY[4] = {rect.origin.y, rect.origin.y + caps.top * fy, CGRectGetMaxY(rect) - caps.bottom * fy,
                      CGRectGetMaxY(rect)};
    bool tile = image.resizingMode() == UIImageResizingMode::Tile;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // The source edges are in points and become pixels here; the destination stays in the
            // context's coordinates.
            CGRect src = CGRectMake(srcX[col] * scale, srcY[row] * scale, (srcX[col + 1] - srcX[col]) * scale,
                                    (srcY[row + 1] - srcY[row]) * scale);
            if (col == 1 && src.size.width <= 0)
                src = seamColumn(src, image.pixelWidth());
            if (row == 1 && src.size.height <= 0)
                src = seamRow(src, image.pixelHeight());
            CGRect dst =
                CGRectMake(dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]);
            bool corner = col != 1 && row != 1;
            // Tiling applies to the edges and the middle, since a corner is drawn as one piece in
            // either mode.
            context.drawImagePart(src, dst, image, tile && !corner);
        }
    }
}

} // namespace

void UIImage::drawInRect(CGRect rect) const {
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context || !m_surface)
        return;
    // A negative width or height is turned positive, because the nine-part edges assume that left
    // comes before right and top before bottom.
    rect = CGRectStandardize(rect);
    if (m_capInsets == UIEdgeInsetsZero) {
        context->drawImage(rect, *this);
        return;
    }
    // drawNineParts is passed along as the painter; a false result means it has to draw straight
    // into the context.
    if (!platform::StretchedImageCopy::draw(*context, rect, *this, drawNineParts))
        drawNineParts(*this, *context, rect);
}

RGBA8 UIImage::pixelAt(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight())
        return {};
    cairo_surface_flush(m_surface);
    const uint8_t* row = cairo_image_surface_get_data(m_surface) +
                         static_cast<size_t>(y) * cairo_image_surface_get_stride(m_surface);
    // Cairo's ARGB32 pixel is a 32-bit word in native byte order with alpha on top, so it is read
    // as a word and not byte by byte.
    uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    uint32_t a = p >> 24;
    // Undoes the premultiplication with rounding: c = 64 at a = 128 gives (16320 + 64) / 128 =
    // 128. Zero alpha yields 0 and avoids the division.
    auto straight = [a](uint32_t c) {
        return static_cast<uint8_t>(a ? std::min(255u, (c * 255 + a / 2) / a) : 0);
    };
    return {straight((p >> 16) & 255), straight((p >> 8) & 255), straight(p & 255), static_cast<uint8_t>(a)};
}

std::optional<std::vector<uint8_t>> UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image) {
    if (!image || !image->surface())
        return std::nullopt;
    std::vector<uint8_t> bytes;
    // The PNG receives the pixels but not the image's scale, which has to be given again when the
    // data is loaded.
    if (cairo_surface_write_to_png_stream(image->surface(), appendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<uint8_t>> UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image,
                                                              double quality) {
    if (!image || !image->surface())
        return std::nullopt;
    int w = image->pixelWidth(), h = image->pixelHeight();
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
    if (!pixbuf)
        return std::nullopt;
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    // JPEG has no alpha: transparent parts come out black, as on the platform.
    for (int y = 0; y < h; ++y) {
        // A pixbuf row may be padded beyond w * 3 bytes, so each row starts from the stride.
        guchar* out = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < w; ++x, out += 3) {
            RGBA8 p = image->pixelAt(x, y);
            // pixelAt returns straight colour, so alpha is multiplied back in: white at alpha 128
            // becomes 128.
            out[0] = static_cast<guchar>(p.r * p.a / 255);
            out[1] = static_cast<guchar>(p.g * p.a / 255);
            out[2] = static_cast<guchar>(p.b * p.a / 255);
        }
    }
    // The encoder takes its quality as text from 0 to 100: 0.85 becomes "85", and 1.5 is held at
    // "100".
    std::string q = std::to_string(std::clamp(static_cast<int>(std::lround(quality * 100)), 0, 100));
    std::vector<uint8_t> bytes;
    GError* error = nullptr;
    bool ok = gdk_pixbuf_save_to_callback(pixbuf, appendBuffer, &bytes, "jpeg", &error, "quality", q.c_str(),
                                          nullptr);
    // This also accepts an error that was never set, so success and failure share the same
    // cleanup.
    g_clear_error(&error);
    g_object_unref(pixbuf);
    if (!ok)
        return std::nullopt;
    return bytes;
}
