#include "media/Core/RecordTask/CRecordTask.h"

#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "media/Core/RecordTask/CSongInfoBase.h"

#include <algorithm>

namespace {

// A stored volume in percent as a share; a tampered store cannot push it out of 0 to 1.
float shareOf(int64_t percent) {
    return static_cast<float>(std::clamp<int64_t>(percent, 0, 100)) / 100;
}

int64_t percentOf(float volume) {
    // Cut toward zero: 0.555 saves 55.
    return static_cast<int64_t>(volume * 100);
}

} // namespace

CRecordTask& CRecordTask::GetInstance() {
    static CRecordTask task;
    return task;
}

void CRecordTask::SetSongPaths(const std::string& accompanyPath, const std::string& originalPath) {
    CSongInfoBase song;
    song.accres.path = accompanyPath;
    song.orires.path = originalPath;
    Init(&song);
}

void CRecordTask::Init(const CSongInfoBase* song) {
    if (song) {
        m_accompanyPath = song->accres.path;
        m_originalPath = song->orires.path;
        m_freeSing = false;
    } else {
        m_accompanyPath.clear();
        m_originalPath.clear();
        m_freeSing = true;
    }
    m_video = false;
    ConfigDBManager& settings = *DBManagerFactory::getConfigDBManager();
    m_accompanyVolume = shareOf(settings.audioEffectAccompanyVolumeWithDefaultValue(100));
    m_singVolume = shareOf(settings.audioEffectSingVolumeWithDefaultValue(100));
    // Kept as stored, also outside 0 to 4: the echo treats those as no echo.
    m_echoType = static_cast<int>(settings.audioEffectEchoTypeWithDefaultValue(1));
    m_videoScalingMode = 0;
}

void CRecordTask::SetAccompanyVolume(float volume) {
    m_accompanyVolume = volume;
    DBManagerFactory::getConfigDBManager()->setAudioEffectAccompanyVolume(percentOf(volume));
}

void CRecordTask::SetSingVolume(float volume) {
    m_singVolume = volume;
    DBManagerFactory::getConfigDBManager()->setAudioEffectSingVolume(percentOf(volume));
}
