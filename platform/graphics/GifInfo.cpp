/*
 * Walks a GIF block by block without decompressing any pixels, collecting the screen size and one
 * delay per image. parse() keeps a single cursor, pos, which moves only forward; each step checks
 * it against size before reading, and skipSubBlocks() moves it over the variable-length parts. A
 * delay read from an extension waits in pendingDelay until the next image descriptor claims it.
 * Failures leave a reason in error, with whatever was gathered so far still in the result.
 */
#include "platform/graphics/GifInfo.h"

#include "platform/graphics/ImageDecoder.h"

namespace platform {

namespace {

// Skips a chain of data sub-blocks; returns false when it runs off the end.
bool skipSubBlocks(const uint8_t* data, size_t size, size_t& pos) {
    // A length byte may carry pos past size; the loop then ends and the chain counts as cut off.
    // On success pos stands just after the zero terminator.
    while (pos < size) {
        uint8_t length = data[pos++];
        if (length == 0)
            return true;
        pos += length;
    }
    return false;
}

} // namespace

GifInfo GifInfo::parse(const uint8_t* data, size_t size) {
    GifInfo info;
    if (size < 13) {
        info.error = "truncated header";
        return info;
    }
    info.width = data[6] | (data[7] << 8);
    info.height = data[8] | (data[9] << 8);
    size_t pos = 13;
    // The low three bits give the colour table's size: 7 means 1 << 8 = 256 entries of 3 bytes, so
    // 768 bytes are skipped.
    if (data[10] & 0x80)
        pos += 3u * (1u << ((data[10] & 0x07) + 1));
    double pendingDelay = 0;
    while (true) {
        if (pos >= size) {
            info.error = "truncated before the trailer";
            return info;
        }
        uint8_t kind = data[pos++];
        if (kind == 0x3B)
            break;
        if (kind == 0x21) {
            if (pos >= size) {
                info.error = "truncated extension";
                return info;
            }
            uint8_t label = data[pos++];
            // data[pos] is the sub-block's length, so the delay sits at +2 and +3, low byte first,
            // in hundredths: 0x2C 0x01 is 300, or 3 seconds. pos itself stays put, as
            // skipSubBlocks() needs to start at that length byte.
            if (label == 0xF9 && pos + 5 < size && data[pos] >= 4)
                pendingDelay = (data[pos + 2] | (data[pos + 3] << 8)) / 100.0;
            if (!skipSubBlocks(data, size, pos)) {
                info.error = "truncated extension";
                return info;
            }
        } else if (kind == 0x2C) {
            if (pos + 9 > size) {
                info.error = "truncated image descriptor";
                return info;
            }
            int frameWidth = data[pos + 4] | (data[pos + 5] << 8);
            int frameHeight = data[pos + 6] | (data[pos + 7] << 8);
            // Frames carry their own size, independent of the screen's, so each is held to the
            // side limit here.
            if (frameWidth > ImageDecoder::kMaxSide || frameHeight > ImageDecoder::kMaxSide) {
                info.error = "a frame larger than allowed";
                return info;
            }
            uint8_t flags = data[pos + 8];
            pos += 9;
            if (flags & 0x80)
                pos += 3u * (1u << ((flags & 0x07) + 1));
            pos += 1; // LZW minimum code size
            if (!skipSubBlocks(data, size, pos)) {
                info.error = "truncated image data";
                return info;
            }
            info.delays.push_back(pendingDelay);
            // A delay applies to one image only; a frame without its own control block gets 0.
            pendingDelay = 0;
            if (info.delays.size() > static_cast<size_t>(ImageDecoder::kMaxFrames)) {
                info.error = "more than " + std::to_string(ImageDecoder::kMaxFrames) + " frames";
                return info;
            }
        } else {
            info.error = "unknown block";
            return info;
        }
    }
    if (info.delays.empty())
        info.error = "no frames";
    return info;
}

} // namespace platform
