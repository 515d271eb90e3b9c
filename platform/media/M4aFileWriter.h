#pragma once

#include "platform/media/EncodedAudioFileWriter.h"

namespace platform {

// AAC-LC at a given bit rate in an M4A file, the input's rate kept (48,000
// bit/s for saved takes).
class M4aFileWriter final : public EncodedAudioFileWriter {
public:
    static std::unique_ptr<M4aFileWriter> create(const std::string& path, int sampleRate, int channels,
                                                 int bitRate, std::string& error);

private:
    M4aFileWriter() = default;
};

} // namespace platform
