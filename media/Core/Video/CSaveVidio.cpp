#include "media/Core/Video/CSaveVidio.h"

#include "base/db/ConfigDBManager.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "media/Core/Save/ConvertWavToM4a.h"
#include "media/Core/Save/SaveProgress.h"
#include "media/Core/Save/VLAudioMixer.h"
#include "media/Core/Video/VLVideoMerge.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/system/AnalyticsTimedEvents.h"
#include "platform/system/IdleTimer.h"

#include <chrono>
#include <string>

namespace {

int64_t nowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// What a save reads of the take, taken on the main thread before the work starts.
struct SaveJob {
    std::string accompanyPath;
    std::string outputPath;
    int echoType = 0;
    int64_t startTime = 0;

    // A take without an accompaniment was sung freely.
    bool freeSing() const { return accompanyPath.empty(); }
};

// The take's sound encoded into the M4A the merge takes; false when it could not be made.
bool encodeSound(const SaveJob& job, const std::string& soundPath) {
    const std::string voice = VLRecordTempPath::voiceFilePath(job.accompanyPath, job.freeSing());
    if (job.freeSing())
        return ConvertWavToM4a(voice, soundPath, kSavedAudioBitRate, job.echoType) != 0;
    const std::string mix = VLRecordTempPath::mixFilePath(job.accompanyPath);
    if (!VLAudioMixer::mixAudio(job.accompanyPath, voice, mix))
        return false;
    // The mix carries the echo already.
    return ConvertWavToM4a(mix, soundPath, kSavedAudioBitRate, 0) != 0;
}

void countSave(bool saved) {
    if (!saved)
        return;
    auto config = ConfigDBManager::sharedManager();
    config->setSavedTimes(config->saveTimes() + 1);
}

void runSave(const SaveJob& job) {
    platform::AnalyticsTimedEvents::shared().beginEvent(CSaveVidio::kSaveTimeEvent);
    const std::string sound = VLRecordTempPath::videoSoundFilePath(job.accompanyPath, job.freeSing());
    const std::string movie = VLRecordTempPath::cameraFilePath(job.accompanyPath, job.freeSing());
    if (encodeSound(job, sound)) {
        // The merge reports its own result, and a failed start has been reported already.
        VLVideoMerge::mergeAVFile(sound, movie, job.outputPath, static_cast<uint64_t>(job.startTime), countSave);
    } else {
        SaveProgress::SendFinish(kFileSaveFailed, VLVideoMerge::elapsedMs(static_cast<uint64_t>(job.startTime)));
    }
    platform::AnalyticsTimedEvents::shared().endEvent(CSaveVidio::kSaveTimeEvent);
    platform::IdleTimer::setDisabled(false);
}

} // namespace

bool CSaveVidio::Save() {
    platform::IdleTimer::setDisabled(true);
    s_startTime = nowSeconds();
    CRecordTask& take = CRecordTask::GetInstance();
    SaveJob job{take.m_accompanyPath, take.m_outputPath, take.GetEchoType(), s_startTime.load()};
    DispatchQueue::global()->async([job] { runSave(job); });
    return true;
}
