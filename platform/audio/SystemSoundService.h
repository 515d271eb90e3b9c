#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace platform {

class FilePlayback;

// Short interface sounds (a chime, a click): a sound is made once from a
// sound file and named by a number; each play starts it from its beginning
// through the output engine, mixed over whatever else plays. Without a sound
// device a play does nothing. Main thread only.
class SystemSoundService {
public:
    using SoundID = uint32_t;

    static SystemSoundService& shared();

    // 0 when the file cannot be read as sound; the reason is logged and kept.
    SoundID createSound(const std::string& path);
    const std::string& lastError() const { return m_lastError; }
    // Plays the sound once; a sound still playing starts over.
    void play(SoundID sound);
    // Stops the sound and frees it; its number is not given out again.
    void dispose(SoundID sound);

    bool exists(SoundID sound) const { return m_sounds.count(sound) > 0; }
    size_t soundCount() const { return m_sounds.size(); }
    // Tests: frees every sound.
    void resetForTesting();

private:
    SystemSoundService() = default;

    std::map<SoundID, std::shared_ptr<FilePlayback>> m_sounds;
    SoundID m_next = 1;
    std::string m_lastError;
};

} // namespace platform
