// Outside audio files (downloaded accompaniments, works, recordings) through
// the reader: libsndfile for WAV, FFmpeg for everything else, reading,
// converting and seeking.
#include "platform/audio/AudioFileReader.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader takes a path, as every caller of it has a file.
    static const std::string path = "/tmp/lyrano-fuzz-audio-" + std::to_string(getpid());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::string error;
    auto reader = platform::AudioFileReader::open(path, error);
    if (reader) {
        std::vector<int16_t> frames(2 * 4096);
        int64_t total = 0;
        for (int block = 0; block < 64 && reader->read(frames.data(), 4096) > 0; ++block)
            total += 4096;
        reader->setClientFormat(22050, 1);
        reader->seek(total / 3);
        reader->read(frames.data(), 1000);
    }
    std::remove(path.c_str());
    return 0;
}
