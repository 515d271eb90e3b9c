/*
 * Streams a sound file block by block from a reader through an optional echo into an M4A writer.
 * One buffer serves the whole run: each block is read into it, changed in place by the echo and
 * written out. An error at any step is logged and ends the conversion with 0.
 */
#include "media/Core/Save/ConvertWavToM4a.h"

#include "base/Tools/VLLog.h"
#include "media/Core/Echo/EchoPresets.h"
#include "media/Core/Echo/freeverb.h"
#include "media/Core/Save/SaveProgress.h"
#include "platform/audio/AudioFileReader.h"
#include "platform/media/M4aFileWriter.h"

#include <memory>
#include <vector>

namespace {

constexpr int kBlockBytes = 32768;
constexpr double kConvertProgressStart = 0.7;
constexpr double kConvertProgressShare = 0.3;

// Progress goes out every hundredth frame count, which with blocks of 8,192
// stereo frames is every 25th block.
void reportProgress(int64_t count, int64_t total) {
    // As count is at least 1 here, the first test also rules out a division by a total of 0. At
    // 204,800 of 409,600 frames the value is 0.7 + 0.3 * 0.5 = 0.85.
    if (count < total && count % 100 == 0)
        SaveProgress::SendProgress(kConvertProgressStart + kConvertProgressShare *
                                                               static_cast<double>(count) /
                                                               static_cast<double>(total));
}

} // namespace

int ConvertWavToM4a(const std::string& inputPath, const std::string& outputPath, int bitRate, int echoType) {
    std::string error;
    auto input = platform::AudioFileReader::open(inputPath, error);
    if (!input) {
        VLLOG("sound %@ not opened: %@", inputPath, error);
        return 0;
    }
    // One processor serves all blocks, because the reverb carries its tail from one block into the
    // next.
    std::unique_ptr<freeverb> echo;
    if (EchoPresets::IsEchoOn(echoType))
        echo = std::make_unique<freeverb>(EchoPresets::ForType(echoType));
    const int channels = input->channels();
    input->setClientFormat(input->sampleRate(), channels);
    auto output = platform::M4aFileWriter::create(outputPath, input->sampleRate(), channels, bitRate, error);
    if (!output) {
        VLLOG("M4A %@ not created: %@", outputPath, error);
        return 0;
    }
    const int64_t total = input->clientLengthFrames();
    // A sample takes 2 bytes, so a block is 8,192 frames in stereo and 16,384 in mono.
    const int64_t blockFrames = kBlockBytes / (2 * channels);
    std::vector<int16_t> block(static_cast<size_t>(blockFrames * channels));
    int64_t count = 0;
    while (true) {
        const int64_t got = input->read(block.data(), blockFrames);
        // Negative means a read error and 0 the end of the file; only the end leads on to close.
        if (got < 0) {
            VLLOG("sound %@ not read: %@", inputPath, input->error());
            return 0;
        }
        if (got == 0)
            break;
        count += got;
        reportProgress(count, total);
        // The echo adds no frames: what still rings after the last input frame is not written.
        if (echo)
            echo->Process(block.data(), static_cast<int>(got * channels), channels);
        if (!output->write(block.data(), got)) {
            VLLOG("M4A %@ not written: %@", outputPath, output->error());
            return 0;
        }
    }
    // The file counts as encoded only once close has succeeded.
    if (!output->close()) {
        VLLOG("M4A %@ not finished: %@", outputPath, output->error());
        return 0;
    }
    return 1;
}
