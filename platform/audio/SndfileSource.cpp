/*
 * Reads audio files through libsndfile and delivers one or two channels of 16-bit samples. open()
 * takes the format from the file's header; read() then continues from the current file position,
 * which seek() moves. Files of one or two channels are read straight into the caller's buffer,
 * wider ones through a staging buffer.
 */
#include "platform/audio/SndfileSource.h"

#include <sndfile.h>

#include <algorithm>

namespace platform {

std::unique_ptr<SndfileSource> SndfileSource::open(const std::string& path, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // A failed sf_open() leaves no handle, so the error is asked for with a null one.
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels < 1 || info.samplerate < 1) {
        sf_close(file);
        error = "cannot read " + path + ": no audio in the file";
        return nullptr;
    }
    std::unique_ptr<SndfileSource> source(new SndfileSource());
    source->m_file = file;
    source->m_sampleRate = info.samplerate;
    source->m_fileChannels = info.channels;
    source->m_channels = std::min(info.channels, 2);
    source->m_frames = info.frames;
    return source;
}

SndfileSource::~SndfileSource() {
    if (m_file)
        sf_close(m_file);
}

int64_t SndfileSource::read(int16_t* frames, int64_t count) {
    if (m_fileChannels <= 2)
        return sf_readf_short(m_file, frames, count);
    // Only the first two channels are kept, so a file of many channels (up
    // to 1,024) is staged a few frames at a time: a whole block of all its
    // channels would take megabytes for each read.
    const int64_t perRead = std::max<int64_t>(1, kStagingSamples / m_fileChannels);
    // Six channels give 16384 / 6 = 2730 frames, or 16380 samples. The size is the same at each
    // read, so only the first one allocates.
    m_wide.resize(static_cast<size_t>(perRead * m_fileChannels));
    int64_t done = 0;
    while (done < count) {
        const int64_t wanted = std::min(perRead, count - done);
        const int64_t n = sf_readf_short(m_file, m_wide.data(), wanted);
        for (int64_t i = 0; i < n; ++i) {
            frames[2 * (done + i)] = m_wide[static_cast<size_t>(i * m_fileChannels)];
            frames[2 * (done + i) + 1] = m_wide[static_cast<size_t>(i * m_fileChannels + 1)];
        }
        // A negative count adds nothing, and a short read ends the loop with the frames gathered
        // so far.
        done += std::max<int64_t>(n, 0);
        if (n < wanted)
            break;
    }
    return done;
}

bool SndfileSource::seek(int64_t frame) {
    if (sf_seek(m_file, std::clamp<int64_t>(frame, 0, m_frames), SEEK_SET) < 0) {
        m_error = sf_strerror(m_file);
        return false;
    }
    return true;
}

} // namespace platform
