#pragma once

#include "platform/audio/AudioFileSource.h"

#include <memory>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace platform {

// WAV files through libsndfile. Files of more than two channels give their
// first two.
class SndfileSource final : public AudioFileSource {
public:
    static std::unique_ptr<SndfileSource> open(const std::string& path, std::string& error);
    ~SndfileSource() override;

    int sampleRate() const override { return m_sampleRate; }
    int channels() const override { return m_channels; }
    int64_t lengthFrames() const override { return m_frames; }
    int64_t read(int16_t* frames, int64_t count) override;
    bool seek(int64_t frame) override;

private:
    // The most samples staged at once from a file of more than two channels.
    static constexpr int64_t kStagingSamples = 16384;

    SndfileSource() = default;

    SNDFILE* m_file = nullptr;
    int m_sampleRate = 0;
    int m_fileChannels = 0;
    int m_channels = 0;
    int64_t m_frames = 0;
    std::vector<int16_t> m_wide; // staging for files of more than two channels
};

} // namespace platform
