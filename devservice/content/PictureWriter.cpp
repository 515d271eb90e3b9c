/*
 * Draws pictures in memory and returns them as encoded bytes. Most methods paint a cairo surface,
 * through calls or by setting its pixels, wrap it in a UIImage and encode that. titledJpeg instead
 * composes the artwork and a title band in a UIGraphics image context. Colours and noise come from
 * the seed alone, so equal arguments draw equal artwork. bytesOf turns a failed PNG or JPEG
 * encoding into an empty string.
 */
#include "devservice/content/PictureWriter.h"

#include "devservice/content/GifWriter.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/NSParagraphStyle.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

#include <cairo.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

namespace content {

namespace {

struct Rgb {
    double r, g, b;
};

// Mixes the seed with the colour's index, wrapping at 32 bits, and takes the three low bytes as
// red, green and blue. Seed 0 with which = 1 gives 40503 = 0x9E37, so red 0, green 158 / 255 and
// blue 55 / 255.
Rgb colourOf(uint32_t seed, int which) {
    uint32_t mixed = seed * 2654435761u + static_cast<uint32_t>(which) * 40503u;
    return {((mixed >> 16) & 0xff) / 255.0, ((mixed >> 8) & 0xff) / 255.0, (mixed & 0xff) / 255.0};
}

std::shared_ptr<UIImage> draw(int width, int height, uint32_t seed) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    Rgb back = colourOf(seed, 0), band = colourOf(seed, 1), disc = colourOf(seed, 2);
    cairo_set_source_rgb(cr, back.r, back.g, back.b);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, band.r, band.g, band.b);
    // The band lies between two diagonals: in a 100 by 100 picture its corners are (0, 60), (60,
    // 0), (100, 0) and (0, 100).
    cairo_move_to(cr, 0, height * 0.6);
    cairo_line_to(cr, width * 0.6, 0);
    cairo_line_to(cr, width, 0);
    cairo_line_to(cr, 0, height);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Halving and adding 0.5 keeps each channel between 0.5 and 1, so the disc is light for every
    // seed.
    cairo_set_source_rgb(cr, 0.5 + disc.r / 2, 0.5 + disc.g / 2, 0.5 + disc.b / 2);
    cairo_arc(cr, width * 0.7, height * 0.65, std::min(width, height) * 0.2, 0, 6.283185307);
    cairo_fill(cr);
    cairo_destroy(cr);
    return UIImage::imageWithSurface(surface, 1);
}

// Callers see a failed encoding as an empty string, not as an error.
std::string bytesOf(const std::optional<std::vector<uint8_t>>& encoded) {
    return encoded ? std::string(encoded->begin(), encoded->end()) : std::string();
}

// One frame of the animation: the background with a bar at its step.
std::shared_ptr<UIImage> barFrame(int width, int height, int frame, int frames, uint32_t seed) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // Index 0 is the background's in every frame; the bar takes 1 + frame, so its colour changes
    // as it moves.
    Rgb back = colourOf(seed, 0), bar = colourOf(seed, 1 + frame);
    cairo_set_source_rgb(cr, back.r, back.g, back.b);
    cairo_paint(cr);
    // With width 120 and 6 frames each bar is 20 wide, and frame 5 covers 100 to 120. With more
    // frames than pixels the bar stays 1 wide, so frames numbered from width upwards show the
    // background alone.
    double barWidth = std::max(1.0, static_cast<double>(width) / frames);
    cairo_set_source_rgb(cr, bar.r, bar.g, bar.b);
    cairo_rectangle(cr, barWidth * frame, 0, barWidth, height);
    cairo_fill(cr);
    cairo_destroy(cr);
    return UIImage::imageWithSurface(surface, 1);
}

constexpr double kBandShare = 0.32;    // of the picture's height
constexpr double kTitleShare = 0.55;   // of the band's height: the largest title
constexpr double kSmallestTitle = 0.5; // of the largest title: smaller titles are cut short
constexpr double kTitleMargin = 0.05;  // of the width, at each side

// Used both to measure and to draw, so the size that was found to fit is the size that appears.
NSAttributedString titleText(const std::string& title, double fontSize) {
    NSParagraphStyle style;
    style.alignment = NSTextAlignment::Center;
    style.lineBreakMode = NSLineBreakMode::ByTruncatingTail;
    return NSAttributedString(title, {{NSFontAttributeName, UIFont::boldSystemFontOfSize(fontSize)},
                                      {NSForegroundColorAttributeName, UIColor::whiteColor()},
                                      {NSParagraphStyleAttributeName, style}});
}

// The title on one line within width: the largest size that fits, down to a
// floor below which the line is cut short instead.
NSAttributedString fittedTitle(const std::string& title, double bandHeight, double width) {
    double largest = bandHeight * kTitleShare;
    double size = largest;
    // Each round measures the title again, one point smaller. For a band 96 high the largest size
    // is 52.8 and the floor 26.4; the last step goes from 26.8 to 25.8, so the result can end just
    // under the floor. A title still too wide then is left to the tail truncation of its paragraph
    // style.
    while (size > largest * kSmallestTitle && titleText(title, size).size().width > width)
        size -= 1;
    return titleText(title, size);
}

void drawTitleBand(CGContext& context, const std::string& title, int width, int height) {
    // A picture 300 high has its band from 204 down, 96 high.
    const double top = height * (1 - kBandShare);
    const double bandHeight = height - top;
    // Black at 55% lets the artwork show through and still sets off the white title.
    context.setFillColor(UIColor::colorWithWhite(0, 0.55));
    context.fillRect(CGRectMake(0, top, width, bandHeight));
    const double margin = width * kTitleMargin;
    NSAttributedString text = fittedTitle(title, bandHeight, width - 2 * margin);
    const double lineHeight = text.size().height;
    text.drawInRect(CGRectMake(margin, top + (bandHeight - lineHeight) / 2, width - 2 * margin, lineHeight));
}

} // namespace

std::string PictureWriter::titledJpeg(int width, int height, uint32_t seed, const std::string& title) {
    // Scale 1 makes one point one pixel, so the JPEG is exactly width by height.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(width, height), true, 1);
    draw(width, height, seed)->drawInRect(CGRectMake(0, 0, width, height));
    drawTitleBand(*UIGraphicsGetCurrentContext(), title, width, height);
    // Taken before the context ends, because ending it removes it as the current one.
    auto picture = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return bytesOf(UIImageJPEGRepresentation(picture, 0.9));
}

std::string PictureWriter::png(int width, int height, uint32_t seed) {
    return bytesOf(UIImagePNGRepresentation(draw(width, height, seed)));
}

std::string PictureWriter::solidPng(int width, int height, uint32_t rgb) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // 0xFF8000 gives red 1, green 128 / 255 and blue 0.
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return bytesOf(UIImagePNGRepresentation(UIImage::imageWithSurface(surface, 1)));
}

std::string PictureWriter::bandedPng(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // cairo asks for a flush before the pixels are touched directly and for mark_dirty afterwards,
    // so that it doesn't rely on older contents.
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    // The stride is in bytes and may exceed width * 4, so rows are found on the byte pointer
    // before the cast to pixels.
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + y * stride);
        for (int x = 0; x < width; ++x) {
            // Top and bottom are tested first, so the corners are theirs. At 100 by 100, rows 0 to
            // 24 are red and 75 to 99 blue; only rows 25 to 74 are split by column.
            uint32_t rgb = y < height / 4        ? kBandTop
                           : y >= height * 3 / 4 ? kBandBottom
                           : x < width / 4       ? kBandLeft
                           : x >= width * 3 / 4  ? kBandRight
                                                 : kBandMiddle;
            // ARGB32 holds premultiplied colour; with full alpha that equals the plain colour.
            row[x] = 0xff000000u | rgb;
        }
    }
    cairo_surface_mark_dirty(surface);
    return bytesOf(UIImagePNGRepresentation(UIImage::imageWithSurface(surface, 1)));
}

std::string PictureWriter::jpeg(int width, int height, uint32_t seed, double quality) {
    return bytesOf(UIImageJPEGRepresentation(draw(width, height, seed), quality));
}

std::string PictureWriter::noiseJpeg(int width, int height, uint32_t seed, double quality) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface);
    // The standard fixes this generator's sequence, so a seed gives the same pixels on every
    // platform.
    std::mt19937 random(seed);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + y * stride);
        for (int x = 0; x < width; ++x)
            row[x] = 0xff000000u | (random() & 0xffffffu);
    }
    cairo_surface_mark_dirty(surface);
    return bytesOf(UIImageJPEGRepresentation(UIImage::imageWithSurface(surface, 1), quality));
}

std::string PictureWriter::animatedGif(int width, int height, int frames, int delayCentiseconds,
                                       uint32_t seed) {
    std::vector<std::shared_ptr<UIImage>> pictures;
    for (int frame = 0; frame < frames; ++frame)
        pictures.push_back(barFrame(width, height, frame, frames, seed));
    // The delay goes on in seconds: 8 centiseconds become 0.08.
    auto bytes = GifWriter::write(pictures, delayCentiseconds / 100.0);
    return std::string(bytes.begin(), bytes.end());
}

// 32-bit FNV-1a over the bytes, the same in every run, unlike what std::hash promises. The bytes
// are read as unsigned so that those above 127, as in UTF-8 text, don't depend on the sign of
// char. An empty text gives the starting value.
uint32_t PictureWriter::seedOf(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (unsigned char byte : text)
        hash = (hash ^ byte) * 16777619u;
    return hash;
}

} // namespace content
