// Outside audio files (downloaded accompaniments, works, recordings) through
// the reader: libsndfile for WAV, FFmpeg for everything else, reading,
// converting and seeking.
#include "platform/audio/AudioFileReader.h"
#include "InputFile.h"
#include "LargeBlockPool.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static InputFile file;
    const std::string& path = file.hold(data, size);
    std::string error;
    if (auto reader = platform::AudioFileReader::open(path, error)) {
        std::vector<int16_t> frames(2 * 4096);
        int64_t total = 0;
        for (int block = 0; block < 64 && reader->read(frames.data(), 4096) > 0; ++block)
            total += 4096;
        reader->setClientFormat(22050, 1);
        reader->seek(total / 3);
        reader->read(frames.data(), 1000);
    }
    expectLargeBlocksReturned();
    return 0;
}
