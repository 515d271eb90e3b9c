// Outside video files (a work's movie, a downloaded take) through the frame
// reader and the still maker: any bytes as a file, its pictures read in
// order, a seek back and a few more pictures, then the still at a time.
// Nothing crashes, and a still never exceeds the size asked for.
#include "InputFile.h"
#include "LargeBlockPool.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/MovieFrameReader.h"
#include "platform/media/VideoStill.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void readPictures(platform::MovieFrameReader& reader, int count) {
    platform::VideoFrame frame;
    for (int i = 0; i < count && reader.readFrame(frame); ++i) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static InputFile file;
    const std::string& path = file.hold(data, size);
    std::string error;
    if (auto reader = platform::MovieFrameReader::open(path, error)) {
        readPictures(*reader, 8);
        reader->seek(0);
        readPictures(*reader, 2);
    }
    if (auto still = platform::VideoStill::frameAt(path, 0.5, {32, 24}))
        if (still->pixelWidth() > 32 || still->pixelHeight() > 24)
            std::abort();
    expectLargeBlocksReturned();
    return 0;
}
