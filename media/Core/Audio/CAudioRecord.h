#pragma once

#include "media/Core/MediaInterface/CMediaRecord.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Observer/IObserverApp.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class VLAudioGraph;

// The recorder of an audio take: songs and free singing without the camera,
// and, in AAC mode, the live room's published voice. One audio graph per
// recording; every state change goes out on the bus as a type-3 message.
//
// The graph is built on a global queue. A generation number, changed by
// Start, Pause, Stop and destruction, tells the build's last step on the main
// queue whether the user still wants this recording; if not, the new graph is
// stopped and thrown away instead of starting after the user left.
class CAudioRecord : public CMediaRecord,
                     public IObserverApp,
                     public IAudioStateObserver,
                     public std::enable_shared_from_this<CAudioRecord> {
public:
    static constexpr const char* kRecordTimeEvent = "VL_RECORD_TIME";

    CAudioRecord();
    ~CAudioRecord() override;

    bool Start(bool aacMode, std::shared_ptr<UIView> previewView) override;
    bool Pause() override;
    bool Resume() override;
    bool Stop() override;
    bool SetupOriginalPlayer() override;
    bool RotateCamera() override { return false; }
    bool SetFilterModel(int) override { return false; }
    int GetDuration() override;
    uint32_t GetCurrentTime() override;
    uint32_t GetSingVolume() override;
    bool SwitchResource() override;
    bool SetEchoType(int echoType) override;
    bool SetAccompanyVolume(float volume) override;
    bool SetSingVolume(float volume) override;
    int GetStatus() override { return m_status; }
    bool IsFreeSing() override;

    // The graph of the recording in force; null before the first build has finished.
    VLAudioGraph* graph() const { return m_graph.get(); }
    // Tests: how many builds have reached their last step on the main queue.
    static uint64_t buildsLandedForTesting() { return s_buildsLanded.load(); }

protected:
    void PlayStatusStop() override;
    void PlayStatusErr() override;
    void RecordStatusFinish() override;
    void FreeSingFinish() override;
    void HeadsetStatusChanged(bool present) override;
    void CallInComing() override;

private:
    // The last step of a build, on the main queue.
    void installGraph(std::unique_ptr<VLAudioGraph> graph, bool built, uint64_t generation,
                      const std::string& builtOriginalPath);
    void applyMonitor(VLAudioGraph& graph);
    void stopGraph();
    void endTimedEvent();

    std::unique_ptr<VLAudioGraph> m_graph;
    int m_status = 0;
    uint64_t m_generation = 0;
    bool m_timedEventOpen = false;
    static inline std::atomic<uint64_t> s_buildsLanded{0};
};
