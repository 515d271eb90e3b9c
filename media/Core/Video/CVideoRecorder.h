#pragma once

#include "media/Core/MediaInterface/CMediaRecord.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Observer/IObserverApp.h"

#include <cstdint>
#include <memory>

class VLAudioGraph;
class VLVideoRecordNew;

// The recorder of a video take: the camera's picture through the chosen look
// into the take's movie, while an audio graph plays the accompaniment and
// records the voice file as for an audio take. Every state change goes out on
// the bus as a type-3 message.
//
// Start sets camera and graph up in a block posted to the main queue. A
// generation number, changed by Start, Pause, Stop and destruction, and a weak
// reference held by the block make a block that comes too late start nothing.
class CVideoRecorder : public CMediaRecord,
                       public IObserverApp,
                       public IAudioStateObserver,
                       public std::enable_shared_from_this<CVideoRecorder> {
public:
    static constexpr const char* kRecordTimeEvent = "VL_RECORD_TIME";

    CVideoRecorder();
    ~CVideoRecorder() override;

    bool Start(bool aacMode, std::shared_ptr<UIView> previewView) override;
    bool Pause() override;
    bool Resume() override;
    bool Stop() override;
    bool SetupOriginalPlayer() override;
    bool RotateCamera() override;
    bool SetFilterModel(int filterModel) override;
    int GetDuration() override;
    uint32_t GetCurrentTime() override;
    uint32_t GetSingVolume() override;
    bool SwitchResource() override;
    bool SetEchoType(int echoType) override;
    bool SetAccompanyVolume(float volume) override;
    bool SetSingVolume(float volume) override;
    int GetStatus() override { return m_status; }
    bool IsFreeSing() override;

    VLAudioGraph* graph() const { return m_graph.get(); }
    VLVideoRecordNew& capture() const { return *m_capture; }
    // Tests: how many set-up blocks have run (whether or not they started anything).
    static uint64_t setUpsRunForTesting() { return s_setUpsRun; }

protected:
    void PlayStatusStop() override;
    void PlayStatusErr() override;
    void RecordStatusFinish() override;
    void HeadsetStatusChanged(bool present) override;
    void CallInComing() override;

private:
    void setUp(const std::shared_ptr<UIView>& view);
    void routeOutput();
    void stopCameraAndGraph();
    void endTimedEvent();

    std::unique_ptr<VLVideoRecordNew> m_capture;
    int m_status = 0;
    std::unique_ptr<VLAudioGraph> m_graph;
    uint64_t m_generation = 0;
    bool m_timedEventOpen = false;
    static inline uint64_t s_setUpsRun = 0;
};
