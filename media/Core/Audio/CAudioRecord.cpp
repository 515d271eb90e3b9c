/*
 * Records a take by driving a VLAudioGraph and reports its progress on the message bus. Start
 * builds the graph on a global queue; installGraph, back on the main queue, adopts, configures and
 * starts it, or discards it if m_generation has moved on. The recorder also listens to the bus:
 * the end of playback, errors, headset changes and calls arrive as observer callbacks. It must be
 * owned by a shared_ptr, because the queued steps reach it through weak_from_this.
 */
#include "media/Core/Audio/CAudioRecord.h"

#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Audio/VLAudioGraph.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/system/AnalyticsTimedEvents.h"
#include "platform/system/IdleTimer.h"

#include <filesystem>

namespace {

bool isPlayableFile(const std::string& path) {
    // The error_code overload gives false for a missing or unreadable path instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

} // namespace

CAudioRecord::CAudioRecord() {
    // The casts choose which observer base is registered for each message type. The destructor
    // detaches with the same two casts, so that the pointers match.
    CMessageManager::GetInstance().AttachMessage(kMessageTypeAudioState,
                                                 static_cast<IAudioStateObserver*>(this));
    CMessageManager::GetInstance().AttachMessage(kMessageTypeApp, static_cast<IObserverApp*>(this));
    // A new recorder starts from an empty record directory.
    std::error_code ec;
    std::string directory = VLRecordTempPath::getRecordTempPath();
    // With ec, a missing directory gives an empty loop rather than an exception.
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

CAudioRecord::~CAudioRecord() {
    ++m_generation;
    // Start and Resume disable the idle timer; within this class only destruction enables it
    // again.
    platform::IdleTimer::setDisabled(false);
    CMessageManager::GetInstance().DetachMessage(kMessageTypeAudioState,
                                                 static_cast<IAudioStateObserver*>(this));
    CMessageManager::GetInstance().DetachMessage(kMessageTypeApp, static_cast<IObserverApp*>(this));
    // A graph still running is stopped, which finishes its voice file.
    m_graph.reset();
}

bool CAudioRecord::Start(bool aacMode, std::shared_ptr<UIView>) {
    // Free singing needs no accompaniment. A refusal comes before the generation moves, so a
    // recording already under way is left alone.
    if (!CRecordTask::GetInstance().m_freeSing &&
        !isPlayableFile(CRecordTask::GetInstance().m_accompanyPath)) {
        CMessageManager::SendAudioState(IAudioStateObserver::kRecordStatusErr);
        return false;
    }
    platform::IdleTimer::setDisabled(true);
    // Makes every earlier build stale: if the number was 4, this take carries 5, and a build
    // tagged 4 is stopped when it lands.
    uint64_t generation = ++m_generation;
    // Closes the event of an earlier take first, so that begins and ends stay paired.
    endTimedEvent();
    platform::AnalyticsTimedEvents::shared().beginEvent(kRecordTimeEvent);
    m_timedEventOpen = true;
    std::weak_ptr<CAudioRecord> weakSelf = weak_from_this();
    // The build touches no recorder state, and has the take's files as they are now; its last
    // step runs on the main queue.
    const CRecordTask& task = CRecordTask::GetInstance();
    DispatchQueue::global()->async([weakSelf, generation, aacMode, accompanyPath = task.m_accompanyPath,
                                    originalPath = task.m_originalPath] {
        auto graph = std::make_unique<VLAudioGraph>();
        bool built = graph->initAudioGraphWithFaacEncodeState(aacMode, accompanyPath, originalPath);
        // A lambda holding a unique_ptr cannot be copied, so ownership crosses to the main queue
        // as a raw pointer. There owned takes it back first, so both branches below free the graph
        // or pass it on.
        auto* raw = graph.release();
        DispatchQueue::main()->async([weakSelf, generation, built, raw, originalPath] {
            std::unique_ptr<VLAudioGraph> owned(raw);
            if (auto self = weakSelf.lock())
                self->installGraph(std::move(owned), built, generation, originalPath);
            else
                owned->stopAUGraph();
            // Counted last, and also for stale builds or a departed recorder, so once the number
            // moves this build has been dealt with.
            s_buildsLanded.fetch_add(1);
        });
    });
    return true;
}

void CAudioRecord::installGraph(std::unique_ptr<VLAudioGraph> graph, bool built, uint64_t generation,
                                const std::string& builtOriginalPath) {
    if (generation != m_generation) {
        // Stopped, paused or restarted while building: this graph never plays.
        graph->stopAUGraph();
        return;
    }
    // Destroys the graph of the previous take, if there is one. A graph whose build failed is
    // adopted too, then stopped and reported as an error with status 5.
    m_graph = std::move(graph);
    if (!built) {
        m_graph->stopAUGraph();
        endTimedEvent();
        m_status = 5;
        CMessageManager::SendAudioState(IAudioStateObserver::kRecordStatusErr);
        return;
    }
    // The original vocal that arrived while the graph was built.
    if (CRecordTask::GetInstance().m_originalPath != builtOriginalPath)
        m_graph->setupOrigionPlayerUnit();
    // Volumes and monitoring are set before the start, so the first sound already has them.
    m_graph->setAcomVolume(CRecordTask::GetInstance().GetAccompanyVolume());
    applyMonitor(*m_graph);
    m_graph->startAUGraph();
    AudioHelper::getInstance().routeOutput();
    m_status = 1;
    CMessageManager::SendAudioState(IAudioStateObserver::kRecordStatusRecording);
}

void CAudioRecord::applyMonitor(VLAudioGraph& graph) {
    // Without headphones the singer's voice would feed back from the loudspeaker.
    bool headset = AudioHelper::getInstance().hasHeadset();
    // Only the graph is muted; the task keeps its settings. A sing volume of 0.8 becomes 0 without
    // a headset and 0.8 again when one is connected.
    graph.setSingVolume(headset ? CRecordTask::GetInstance().GetSingVolume() : 0.0f);
    graph.setEchoType(headset ? CRecordTask::GetInstance().GetEchoType() : 0);
}

bool CAudioRecord::Pause() {
    // Without this, a build landing after the pause would start recording and set the status back
    // to 1.
    ++m_generation;
    if (m_graph)
        m_graph->pauseAUGraph();
    m_status = 2;
    CMessageManager::SendAudioState(IAudioStateObserver::kRecordStatusPaused);
    return true;
}

bool CAudioRecord::Resume() {
    platform::IdleTimer::setDisabled(true);
    if (!AudioHelper::getInstance().hasHeadset())
        platform::AudioSession::sharedInstance().overrideOutputAudioPort(
            platform::AudioSession::OutputOverride::Speaker);
    if (m_graph)
        m_graph->resumeAUGraph();
    m_status = 1;
    CMessageManager::SendAudioState(IAudioStateObserver::kRecordStatusRecording);
    return true;
}

bool CAudioRecord::Stop() {
    ++m_generation;
    // The stopped graph stays in m_graph, so GetDuration and GetCurrentTime still ask it.
    stopGraph();
    m_status = 3;
    CMessageManager::SendAudioState(IAudioStateObserver::kRecordStatusStop);
    return true;
}

void CAudioRecord::stopGraph() {
    if (m_graph)
        m_graph->stopAUGraph();
}

void CAudioRecord::endTimedEvent() {
    // The finish is heard twice (the accompaniment's end, then this recorder's
    // own RecordStatusFinish); the event ends once.
    if (!m_timedEventOpen)
        return;
    m_timedEventOpen = false;
    platform::AnalyticsTimedEvents::shared().endEvent(kRecordTimeEvent);
}

bool CAudioRecord::SetupOriginalPlayer() {
    if (m_graph)
        m_graph->setupOrigionPlayerUnit();
    return true;
}

// Until a first graph is installed, the getters here give 0 and the setters return true without
// keeping the value. installGraph takes the volumes and echo type from CRecordTask instead.
int CAudioRecord::GetDuration() {
    return m_graph ? m_graph->getDuration() : 0;
}

uint32_t CAudioRecord::GetCurrentTime() {
    return m_graph ? m_graph->currentTime() : 0;
}

uint32_t CAudioRecord::GetSingVolume() {
    return m_graph ? static_cast<uint32_t>(m_graph->getSingVolume()) : 0;
}

bool CAudioRecord::SwitchResource() {
    if (m_graph)
        m_graph->switchResource();
    return true;
}

bool CAudioRecord::SetEchoType(int echoType) {
    if (m_graph)
        m_graph->setEchoType(echoType);
    return true;
}

bool CAudioRecord::SetAccompanyVolume(float volume) {
    if (m_graph)
        m_graph->setAcomVolume(volume);
    return true;
}

bool CAudioRecord::SetSingVolume(float volume) {
    if (m_graph)
        m_graph->setSingVolume(volume);
    return true;
}

bool CAudioRecord::IsFreeSing() {
    return CRecordTask::GetInstance().m_freeSing;
}

// The graph is not stopped here. The finish message also reaches this object, whose
// RecordStatusFinish stops it.
void CAudioRecord::PlayStatusStop() {
    m_status = 3;
    endTimedEvent();
    CMessageManager::SendAudioState(IAudioStateObserver::kRecordStatusFinish);
}

void CAudioRecord::PlayStatusErr() {
    endTimedEvent();
    // Stopped before the message goes out, so observers hear of the error when the graph is no
    // longer running.
    stopGraph();
    m_status = 5;
    CMessageManager::SendAudioState(IAudioStateObserver::kRecordStatusErr);
}

void CAudioRecord::RecordStatusFinish() {
    stopGraph();
    endTimedEvent();
    m_status = 3;
}

void CAudioRecord::FreeSingFinish() {
    endTimedEvent();
    m_status = 3;
    // Sent once the limit's own delivery is over, so that screens hear
    // FreeSingFinish before RecordStatusFinish.
    std::weak_ptr<CAudioRecord> weakSelf = weak_from_this();
    // Nothing is sent if the recorder is destroyed before the queue gets here. Otherwise the
    // message comes back to RecordStatusFinish, which stops the graph.
    DispatchQueue::main()->async([weakSelf] {
        if (weakSelf.lock())
            CMessageManager::SendAudioState(IAudioStateObserver::kRecordStatusFinish);
    });
}

// The argument is not needed: applyMonitor and routeOutput read AudioHelper's flag, which is
// updated before this message is sent.
void CAudioRecord::HeadsetStatusChanged(bool) {
    if (m_graph)
        applyMonitor(*m_graph);
    platform::AudioSession::sharedInstance().setActive(true);
    AudioHelper::getInstance().routeOutput();
}

// Gives the same status and message as Pause, and Resume continues the take in the same way.
void CAudioRecord::CallInComing() {
    if (m_graph)
        m_graph->pauseAUGraph();
    m_status = 2;
    CMessageManager::SendAudioState(IAudioStateObserver::kRecordStatusPaused);
}
