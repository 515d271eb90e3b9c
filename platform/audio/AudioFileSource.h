#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A decoder of one file in its own rate and channel count (one or two
// channels, interleaved 16-bit). AudioFileReader converts what it gives to
// the client format.
class AudioFileSource {
public:
    virtual ~AudioFileSource() = default;

    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // Length in native frames; an estimate where the container gives none.
    virtual int64_t lengthFrames() const = 0;

    // Reads up to count native frames; 0 at the end, −1 on an error (see error()).
    virtual int64_t read(int16_t* frames, int64_t count) = 0;
    virtual bool seek(int64_t frame) = 0;
    // After a read of 0 frames: true when more data is still on its way (a
    // stream still downloading), false at the real end.
    virtual bool isWaitingForData() const { return false; }

    const std::string& error() const { return m_error; }

protected:
    std::string m_error;
};

} // namespace platform
