/*
 * Runs a whole save as one block on a global queue, working from a copy of the take's settings
 * made before the block is queued. The block picks one of two routes, encoding the voice directly
 * or mixing first and encoding the mix, and both end in ConvertWavToM4a. Success and failure share
 * the same ending: the timed event is closed, the idle timer is released and the finish message
 * goes out.
 */
#include "media/Core/Save/CSaveAudio.h"

#include "base/db/ConfigDBManager.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "media/Core/Save/ConvertWavToM4a.h"
#include "media/Core/Save/SaveProgress.h"
#include "media/Core/Save/VLAudioMixer.h"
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
    bool freeSing = false;
    std::string accompanyPath;
    std::string outputPath;
    int echoType = 0;
};

bool saveFreeSinging(const SaveJob& job) {
    const std::string voice = VLRecordTempPath::voiceFilePath(job.accompanyPath, true);
    if (!ConvertWavToM4a(voice, job.outputPath, kSavedAudioBitRate, job.echoType))
        return false;
    // The converter reports no progress for the block that completes the file, so the full value
    // is sent here.
    SaveProgress::SendProgress(1.0);
    return true;
}

bool saveOverAccompaniment(const SaveJob& job) {
    const std::string voice = VLRecordTempPath::voiceFilePath(job.accompanyPath, false);
    const std::string mix = VLRecordTempPath::mixFilePath(job.accompanyPath);
    if (!VLAudioMixer::mixAudio(job.accompanyPath, voice, mix))
        return false;
    // The mix carries the echo already.
    return ConvertWavToM4a(mix, job.outputPath, kSavedAudioBitRate, 0) != 0;
}

} // namespace

bool CSaveAudio::Save() {
    platform::IdleTimer::setDisabled(true);
    s_startTime = nowSeconds();
    platform::AnalyticsTimedEvents::shared().beginEvent(kSaveTimeEvent);
    CRecordTask& take = CRecordTask::GetInstance();
    // The values fill the fields by position, so this order must match SaveJob's.
    SaveJob job{take.m_freeSing, take.m_accompanyPath, take.m_outputPath, take.GetEchoType()};
    DispatchQueue::global()->async([job] {
        const bool saved = job.freeSing ? saveFreeSinging(job) : saveOverAccompaniment(job);
        if (saved) {
            auto config = ConfigDBManager::sharedManager();
            config->setSavedTimes(config->saveTimes() + 1);
        }
        platform::AnalyticsTimedEvents::shared().endEvent(kSaveTimeEvent);
        platform::IdleTimer::setDisabled(false);
        // Both times are whole seconds, so the result is a multiple of 1,000: from 100.9 s to
        // 103.1 s counts as 3,000 ms.
        const long elapsed = static_cast<long>(nowSeconds() - s_startTime.load()) * 1000;
        SaveProgress::SendFinish(saved ? kFileSaveSuccess : kFileSaveFailed, elapsed);
        // Counted last, after the finish message has been sent.
        s_savesFinished.fetch_add(1);
    });
    // True says only that the work was queued; the result comes with the finish message.
    return true;
}
