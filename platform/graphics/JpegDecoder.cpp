#include "platform/graphics/JpegDecoder.h"

#include <cairo.h>

#include <csetjmp>
#include <cstdio>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

namespace platform {

namespace {

// libjpeg reports a fault by calling error_exit, which must not return: it
// jumps back to decode() with the reason kept here. Nothing with a destructor
// lives in the frames it leaves (libjpeg's own and the callbacks below).
// So the reason is written into a buffer of its own, never a string.
struct Failure {
    jpeg_error_mgr manager{};
    std::jmp_buf back{};
    char reason[JMSG_LENGTH_MAX + 64] = {};
};

Failure& failureOf(j_common_ptr info) {
    return *reinterpret_cast<Failure*>(info->err);
}

[[noreturn]] void jumpBack(j_common_ptr info) {
    std::longjmp(failureOf(info).back, 1);
}

[[noreturn]] void failWith(j_common_ptr info, const char* reason) {
    std::snprintf(failureOf(info).reason, sizeof failureOf(info).reason, "%s", reason);
    jumpBack(info);
}

[[noreturn]] void failWithLibraryMessage(j_common_ptr info) {
    info->err->format_message(info, failureOf(info).reason);
    jumpBack(info);
}

[[noreturn]] void onError(j_common_ptr info) {
    failWithLibraryMessage(info);
}

// Warnings about damaged data are let through (a camera's picture with a few
// stray bytes still shows), but data that ran out is a cut file: the library
// would fill the rest with grey.
void onMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        failWithLibraryMessage(info);
}

void onProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > JpegDecoder::kMaxScans)
        failWith(info, "more scans than a picture needs");
}

// Four-colour pictures come from print software, which stores the inks inverted
// (the Adobe marker says so); without that marker they are taken as written.
void cmykRowToArgb(const uint8_t* in, uint32_t* out, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, in += 4) {
        uint32_t c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        }
        out[x] = 0xFF000000u | ((c * k / 255) << 16) | ((m * k / 255) << 8) | (y * k / 255);
    }
}

// Fills the surface row by row. Colour pictures are written straight into
// the surface's memory in its byte order; four-colour ones go through a row
// that the library's pool owns, so a jump out of here leaves nothing behind.
void readRows(j_decompress_ptr info, cairo_surface_t* surface, bool fourColour) {
    uint8_t* pixels = cairo_image_surface_get_data(surface);
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    JSAMPROW inks = fourColour ? (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                                            info->output_width * 4, 1)[0]
                               : nullptr;
    while (info->output_scanline < info->output_height) {
        uint8_t* row = pixels + static_cast<size_t>(info->output_scanline) * stride;
        JSAMPROW target = fourColour ? inks : row;
        if (jpeg_read_scanlines(info, &target, 1) != 1)
            failWith(reinterpret_cast<j_common_ptr>(info), "the rows stop early");
        if (fourColour)
            cmykRowToArgb(inks, reinterpret_cast<uint32_t*>(row), info->output_width, info->saw_Adobe_marker);
    }
}

} // namespace

ImageDecoder::Result JpegDecoder::decode(const uint8_t* data, size_t size) {
    ImageDecoder::Result result;
    jpeg_decompress_struct info{};
    Failure failure;
    jpeg_progress_mgr progress{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = onError;
    failure.manager.emit_message = onMessage;
    progress.progress_monitor = onProgress;
    // Set before the jump point and only read after it, so it keeps its value.
    cairo_surface_t* volatile surface = nullptr;
    if (setjmp(failure.back)) {
        jpeg_destroy_decompress(&info);
        if (surface)
            cairo_surface_destroy(surface);
        result.error = std::string("the image does not decode: ") + failure.reason;
        return result;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const bool fourColour = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    info.out_color_space = fourColour ? JCS_CMYK : JCS_EXT_BGRA;
#else
    info.out_color_space = fourColour ? JCS_CMYK : JCS_EXT_ARGB;
#endif
    jpeg_calc_output_dimensions(&info);
    // The caller checked the first frame header; the library reads the same
    // one, but a second look costs nothing against a wrong allocation.
    const int64_t width = info.output_width, height = info.output_height;
    if (width <= 0 || height <= 0 || width > ImageDecoder::kMaxSide || height > ImageDecoder::kMaxSide ||
        width * height > ImageDecoder::kMaxPixels) {
        std::snprintf(failure.reason, sizeof failure.reason, "a frame of %lld x %lld pixels",
                      static_cast<long long>(width), static_cast<long long>(height));
        jumpBack(reinterpret_cast<j_common_ptr>(&info));
    }
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        failWith(reinterpret_cast<j_common_ptr>(&info), "no memory for the picture");
    jpeg_start_decompress(&info);
    cairo_surface_flush(surface);
    readRows(&info, surface, fourColour);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    cairo_surface_mark_dirty(surface);
    result.frames.push_back({surface, 0});
    return result;
}

} // namespace platform
