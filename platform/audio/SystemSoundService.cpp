/*
 * Keeps one open playback per sound number in a map, so that playing a sound is a lookup and a
 * rewind, not another opening of the file. createSound fills the map; play and dispose ignore a
 * number they do not find there, 0 included.
 */
#include "platform/audio/SystemSoundService.h"

#include "platform/audio/FilePlayback.h"

#include <cstdio>

namespace platform {

SystemSoundService& SystemSoundService::shared() {
    static auto* service = new SystemSoundService();
    return *service;
}

SystemSoundService::SoundID SystemSoundService::createSound(const std::string& path) {
    std::string error;
    auto playback = FilePlayback::open(path, error);
    if (!playback) {
        m_lastError = "no system sound from " + path + ": " + error;
        std::fprintf(stderr, "audio: %s\n", m_lastError.c_str());
        return 0;
    }
    // Counting starts at 1, which leaves 0 to mean failure. resetForTesting clears the map but not
    // this counter, so numbers from before a reset stay unknown after it.
    SoundID id = m_next++;
    m_sounds[id] = std::move(playback);
    return id;
}

void SystemSoundService::play(SoundID sound) {
    auto found = m_sounds.find(sound);
    if (found == m_sounds.end())
        return;
    FilePlayback& playback = *found->second;
    playback.pause();
    playback.seekToFrame(0);
    // A machine without a sound device simply stays silent.
    std::string error;
    playback.play(error);
}

void SystemSoundService::dispose(SoundID sound) {
    auto found = m_sounds.find(sound);
    if (found == m_sounds.end())
        return;
    found->second->pause();
    m_sounds.erase(found);
}

void SystemSoundService::resetForTesting() {
    for (auto& [id, playback] : m_sounds)
        playback->pause();
    m_sounds.clear();
}

} // namespace platform
