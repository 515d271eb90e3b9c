#pragma once

#include "media/Core/Echo/RevSettings.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class freeverb;
class VLAACEncode;
class VLAACEncodeThread;

namespace platform {
class AudioProcessingGraph;
class AudioFilePlayerUnit;
class AudioFileWriter;
class MultichannelMixerUnit;
class RemoteIOUnit;
class StreamingPcmReader;
} // namespace platform

// The sound engine of one recording. It plays the accompaniment (or the
// original vocal) to the singer, takes the microphone, lets the singer hear
// their own voice with the chosen volume and echo, and on every slice of
// microphone sound writes the dry voice to the take's voice file (or, in AAC
// mode, hands the sound through a ring to the publishing encoder's thread),
// feeds the sentence scorer
// and updates the level. A graph is built once per recording and not restarted.
//
// Layout: mixer input 0 is the microphone callback (the monitored voice),
// input 1 the accompaniment player, input 2 the original-vocal player; the
// mixer feeds the I/O unit's output.
class VLAudioGraph {
public:
    // Message ids the graph sends (type 3).
    static constexpr uint32_t kRecordStatusFinish = 4;
    static constexpr uint32_t kFreeSingFinish = 5;
    static constexpr uint32_t kPlayStatusStop = 8;
    // The free-singing limits in bytes of microphone sound (about 300.02 s and 900.06 s).
    static constexpr uint64_t kVideoFreeSingLimitBytes = 52923776;
    static constexpr uint64_t kAudioFreeSingLimitBytes = 158771328;
    static constexpr int kAacChunkFrames = 1024;

    VLAudioGraph();
    ~VLAudioGraph();
    VLAudioGraph(const VLAudioGraph&) = delete;
    VLAudioGraph& operator=(const VLAudioGraph&) = delete;

    // Builds everything for the current take. False only when a song take's
    // accompaniment exists but cannot be decoded: such a take would never end.
    bool initAudioGraphWithFaacEncodeState(bool aacMode);
    // The same with the take's files as they were when the build was asked
    // for: a build on another thread never reads the task's paths, which the
    // sing screen changes meanwhile (the original vocal downloaded).
    bool initAudioGraphWithFaacEncodeState(bool aacMode, const std::string& accompanyPath,
                                           const std::string& originalPath);
    bool startAUGraph();
    void pauseAUGraph();
    void resumeAUGraph();
    void stopAUGraph();
    // The task's original vocal, or the one given, heard from where the accompaniment is.
    void setupOrigionPlayerUnit();
    void setupOrigionPlayerUnit(const std::string& originalPath);
    void switchResource();

    void setAcomVolume(float volume);
    void setSingVolume(float volume);
    void setEchoType(int echoType);

    // Milliseconds of microphone sound taken since the build.
    unsigned currentTime() const;
    int getDuration() const;
    float getSingVolume() const;
    float level() const { return s_level.load(std::memory_order_relaxed); }
    bool isRunning() const;
    bool isPaused() const;
    // AAC mode: blocks the encoding thread could not take in time, since the build.
    uint64_t aacBlocksDropped() const;
    // The voice file's path, empty when the graph runs without one.
    std::string voiceFilePath() const;

    // Mixes the voice slice with the accompaniment buffer into the output
    // buffer, frames at most kAacChunkFrames. Always true.
    static bool mixAudioDataInMemory(VLAudioGraph* graph, int frames, const int16_t* voice);
    // The sample rule of the in-memory mix: voice a at volume vs over
    // accompaniment b at volume va, kept within ±32,767.
    static int16_t mixSample(int16_t voice, int16_t accompaniment, float voiceVolume, float accompanyVolume);

    // Benchmarks render whole periods straight through the I/O unit, each
    // once every unit can take it (as the stepped device waits).
    platform::RemoteIOUnit* ioUnitForTesting() const { return m_IOUnit.get(); }
    bool canRenderForTesting(int frames) const;
    float singVolumeForTesting() const;
    int echoTypeForTesting() const { return m_eEchoType.load(); }

    // Tests reach the free-singing limits without recording for minutes.
    static void setByteCounterForTesting(uint64_t bytes);
    static uint64_t byteCounter();

private:
    struct Shared;

    bool buildUnits();
    bool setupAccompany(const std::string& path);
    void renderMicrophone(int16_t* samples, int frames);
    void updateLevel(const int16_t* samples, int frames);
    void applyPendingEcho();
    void feedEncoder(const int16_t* samples, int frames);
    bool encoderCanTake(int frames) const;
    void checkFreeSingLimit();
    void scheduleAccompany(int64_t startFrame);
    void scheduleOrigion(int64_t startFrame);
    void closeFiles();

    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<platform::AudioProcessingGraph> m_AudioUnitGraph;
    std::shared_ptr<platform::RemoteIOUnit> m_IOUnit;
    std::shared_ptr<platform::MultichannelMixerUnit> m_MixerUnit;
    std::shared_ptr<platform::AudioFilePlayerUnit> m_AcomPlayUnit;
    std::shared_ptr<platform::AudioFilePlayerUnit> m_OrigionPlayUnit;
    std::unique_ptr<platform::AudioFileWriter> m_ExtAudioFile;
    std::unique_ptr<platform::StreamingPcmReader> m_ExtAcompFile;
    std::vector<int16_t> m_acompBuffer;
    std::vector<int16_t> m_outputBuffer;
    std::unique_ptr<freeverb> m_pEchoProcessor;
    RevSettings m_EchoPara{};
    // Set on any thread; the audio thread applies it before its next slice.
    std::atomic<int> m_eEchoType{0};
    int m_appliedEchoType = 0;
    int64_t m_AcomFileFrames = 0;
    int64_t m_OrigFileFrames = 0;
    int64_t m_CurrentTime = 0;
    double m_fDuration = 0;
    bool m_freeSing = false;
    bool m_video = false;
    bool m_stopped = false;
    std::atomic<bool> m_limitReached{false};
    VLAACEncode* _aacEncode = nullptr;
    std::unique_ptr<VLAACEncodeThread> m_encodeThread;

    static std::atomic<bool> s_aacMode;
    static std::atomic<float> s_level;
    static std::atomic<uint64_t> s_byteCounter;
};
