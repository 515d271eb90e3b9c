/*
 * Records a video take by running a camera capture and an audio graph side by side. Start only
 * checks the accompaniment and posts a block; setUp then builds the graph, starts both and reports
 * recording. The capture exists for the recorder's whole life, whereas the graph is null until the
 * first set-up, so calls to it are guarded. m_status is 1 while recording, 2 when paused, 3 when
 * stopped or finished and 5 after a failed set-up or a playback error. The recorder also listens
 * to the messages it sends, which is how a finish reaches its own clean-up.
 */
#include "media/Core/Video/CVideoRecorder.h"

#include "base/Tools/Variant/Variant.h"
#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Audio/VLAudioGraph.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "media/Core/Video/VLVideoRecordNew.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioSession.h"
#include "platform/system/AnalyticsTimedEvents.h"
#include "platform/system/IdleTimer.h"

#include <filesystem>

namespace {

bool isAccompanimentFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool hasHeadset() {
    return AudioHelper::getInstance().hasHeadset();
}

} // namespace

CVideoRecorder::CVideoRecorder() : m_capture(std::make_unique<VLVideoRecordNew>()) {
    // A new recorder starts from an empty record directory.
    std::error_code ec;
    std::string directory = VLRecordTempPath::getRecordTempPath();
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
        std::filesystem::remove_all(entry.path(), ec);
    // Each cast selects the base the bus is to call; the destructor repeats the same casts so that
    // the pointers it detaches match the ones attached here.
    CMessageManager::GetInstance().AttachMessage(kMessageTypeAudioState,
                                                 static_cast<IAudioStateObserver*>(this));
    CMessageManager::GetInstance().AttachMessage(kMessageTypeApp, static_cast<IObserverApp*>(this));
}

CVideoRecorder::~CVideoRecorder() {
    ++m_generation;
    m_capture.reset();
    m_graph.reset();
    platform::IdleTimer::setDisabled(false);
    CMessageManager::GetInstance().DetachMessage(kMessageTypeAudioState,
                                                 static_cast<IAudioStateObserver*>(this));
    CMessageManager::GetInstance().DetachMessage(kMessageTypeApp, static_cast<IObserverApp*>(this));
}

bool CVideoRecorder::Start(bool, std::shared_ptr<UIView> previewView) {
    // A free take has no accompaniment to check. For the others a missing file is refused here,
    // before the generation or the idle timer is touched, so a set-up still pending from an
    // earlier Start stays valid.
    if (!CRecordTask::GetInstance().m_freeSing &&
        !isAccompanimentFile(CRecordTask::GetInstance().m_accompanyPath)) {
        CMessageManager::SendAudioState(IAudioStateObserver::kRecordStatusErr);
        return false;
    }
    platform::IdleTimer::setDisabled(true);
    // The block keeps the number it was posted with. If this Start makes it 1 and a Pause follows
    // before the block runs, m_generation is 2, the comparison fails and nothing is set up.
    uint64_t generation = ++m_generation;
    std::weak_ptr<CVideoRecorder> weakSelf = weak_from_this();
    MessageParams params;
    params.emplace_back(ZvTools::Variant::Block([weakSelf, generation, previewView] {
        ++s_setUpsRun;
        auto self = weakSelf.lock();
        // Stopped, paused, restarted or released before the block ran: nothing starts.
        if (self && self->m_generation == generation)
            self->setUp(previewView);
    }));
    // True only means that the set-up is queued. A graph that fails to initialise later is known
    // only from kRecordStatusErr and status 5.
    CMessageManager::GetInstance().PostMessage(kMessageTypeBlock, kBlockMessageId, 0, &params);
    return true;
}

void CVideoRecorder::setUp(const std::shared_ptr<UIView>& view) {
    bool freeSing = CRecordTask::GetInstance().m_freeSing;
    std::string moviePath =
        VLRecordTempPath::cameraFilePath(CRecordTask::GetInstance().m_accompanyPath, freeSing);
    if (m_graph)
        m_graph->stopAUGraph();
    m_graph = std::make_unique<VLAudioGraph>();
    // The graph is initialised before this set-up touches the camera, so a failure here starts no
    // capture. The stopped graph stays in m_graph.
    if (!m_graph->initAudioGraphWithFaacEncodeState(false)) {
        m_graph->stopAUGraph();
        m_status = 5;
        CMessageManager::SendAudioState(IAudioStateObserver::kRecordStatusErr);
        return;
    }
    // The take's echo is not applied at the start, headset or not.
    m_graph->setEchoType(0);
    m_graph->setAcomVolume(CRecordTask::GetInstance().GetAccompanyVolume());
    // Without a headset the sing volume is 0 whatever the take says; HeadsetStatusChanged applies
    // the same rule when one is plugged in or out.
    m_graph->setSingVolume(hasHeadset() ? CRecordTask::GetInstance().GetSingVolume() : 0.0f);
    // Closes an event left open by an earlier set-up, so that begins and ends stay paired.
    endTimedEvent();
    platform::AnalyticsTimedEvents::shared().beginEvent(kRecordTimeEvent);
    m_timedEventOpen = true;
    m_capture->initVideoCapture(view, moviePath);
    m_capture->startVideoCapture();
    m_graph->startAUGraph();
    routeOutput();
    m_status = 1;
    CMessageManager::SendAudioState(IAudioStateObserver::kRecordStatusRecording);
}

void CVideoRecorder::routeOutput() {
    // None lifts the override, so the sound can go to the headset; Speaker forces the loudspeaker
    // when there is none.
    platform::AudioSession::sharedInstance().overrideOutputAudioPort(
        hasHeadset() ? platform::AudioSession::OutputOverride::None
                     : platform::AudioSession::OutputOverride::Speaker);
}

void CVideoRecorder::stopCameraAndGraph() {
    m_capture->stopVideoCapture();
    if (m_graph)
        m_graph->stopAUGraph();
}

void CVideoRecorder::endTimedEvent() {
    // The finish is heard twice (the accompaniment's end, then this recorder's
    // own RecordStatusFinish); the event ends once.
    if (!m_timedEventOpen)
        return;
    m_timedEventOpen = false;
    platform::AnalyticsTimedEvents::shared().endEvent(kRecordTimeEvent);
}

bool CVideoRecorder::Pause() {
    // Also cancels a set-up block that is posted but has not run.
    ++m_generation;
    m_capture->pauseVideoCapture();
    if (m_graph)
        m_graph->pauseAUGraph();
    m_status = 2;
    CMessageManager::SendAudioState(IAudioStateObserver::kRecordStatusPaused);
    return true;
}

bool CVideoRecorder::Resume() {
    platform::IdleTimer::setDisabled(true);
    if (!hasHeadset())
        platform::AudioSession::sharedInstance().overrideOutputAudioPort(
            platform::AudioSession::OutputOverride::Speaker);
    m_capture->continueVideoCapture();
    if (m_graph)
        m_graph->resumeAUGraph();
    m_status = 1;
    CMessageManager::SendAudioState(IAudioStateObserver::kRecordStatusRecording);
    return true;
}

bool CVideoRecorder::Stop() {
    ++m_generation;
    stopCameraAndGraph();
    m_status = 3;
    CMessageManager::SendAudioState(IAudioStateObserver::kRecordStatusStop);
    return true;
}

bool CVideoRecorder::SetupOriginalPlayer() {
    if (m_graph)
        m_graph->setupOrigionPlayerUnit();
    return true;
}

bool CVideoRecorder::RotateCamera() {
    m_capture->rotateCamera();
    return true;
}

bool CVideoRecorder::SetFilterModel(int filterModel) {
    m_capture->setFilterModel(filterModel);
    return true;
}

int CVideoRecorder::GetDuration() {
    return m_graph ? m_graph->getDuration() : 0;
}

uint32_t CVideoRecorder::GetCurrentTime() {
    return m_graph ? m_graph->currentTime() : 0;
}

uint32_t CVideoRecorder::GetSingVolume() {
    return m_graph ? static_cast<uint32_t>(m_graph->getSingVolume()) : 0;
}

bool CVideoRecorder::SwitchResource() {
    if (m_graph)
        m_graph->switchResource();
    return true;
}

bool CVideoRecorder::SetEchoType(int echoType) {
    if (m_graph)
        m_graph->setEchoType(echoType);
    return true;
}

bool CVideoRecorder::SetAccompanyVolume(float volume) {
    if (m_graph)
        m_graph->setAcomVolume(volume);
    return true;
}

bool CVideoRecorder::SetSingVolume(float volume) {
    if (m_graph)
        m_graph->setSingVolume(volume);
    return true;
}

bool CVideoRecorder::IsFreeSing() {
    return CRecordTask::GetInstance().m_freeSing;
}

void CVideoRecorder::PlayStatusStop() {
    // Only announces the finish. The recorder is attached to the audio state messages itself, so
    // stopping the camera and the graph is left to RecordStatusFinish.
    CMessageManager::SendAudioState(IAudioStateObserver::kRecordStatusFinish);
}

void CVideoRecorder::PlayStatusErr() {
    CMessageManager::SendAudioState(IAudioStateObserver::kRecordStatusErr);
    endTimedEvent();
    stopCameraAndGraph();
    m_status = 5;
}

void CVideoRecorder::RecordStatusFinish() {
    endTimedEvent();
    stopCameraAndGraph();
    m_status = 3;
}

void CVideoRecorder::HeadsetStatusChanged(bool) {
    routeOutput();
    if (!m_graph)
        return;
    bool headset = hasHeadset();
    m_graph->setSingVolume(headset ? CRecordTask::GetInstance().GetSingVolume() : 0.0f);
    // With a headset the take's echo type, held at 0 by setUp, is applied; pulling the headset out
    // sets echo and sing volume back to 0.
    m_graph->setEchoType(headset ? CRecordTask::GetInstance().GetEchoType() : 0);
}

void CVideoRecorder::CallInComing() {
    m_capture->pauseVideoCapture();
    if (m_graph)
        m_graph->pauseAUGraph();
    m_status = 2;
    CMessageManager::SendAudioState(IAudioStateObserver::kRecordStatusPaused);
}
