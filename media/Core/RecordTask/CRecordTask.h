#pragma once

#include <atomic>
#include <string>

struct CSongInfoBase;

// The current take: which song is sung (or that the user sings freely),
// whether the camera records, the volumes, echo and voice offset chosen, and
// where the next save goes. Written on the main thread; the audio thread
// reads the flags, volumes and echo type, so those are atomic. The volumes
// are kept in the settings across runs.
class CRecordTask {
public:
    static CRecordTask& GetInstance();

    // A take of its own, for tests; the app uses GetInstance.
    CRecordTask() = default;
    virtual ~CRecordTask() = default;
    CRecordTask(const CRecordTask&) = delete;
    CRecordTask& operator=(const CRecordTask&) = delete;

    // A song take with these two paths (free singing off even for empty paths).
    void SetSongPaths(const std::string& accompanyPath, const std::string& originalPath);
    // With a song: its paths; without: free singing. Then video off, the
    // volumes and echo type from the settings, scaling mode 0.
    void Init(const CSongInfoBase* song);

    // Stores the volume and saves int(volume × 100) in the settings.
    void SetAccompanyVolume(float volume);
    float GetAccompanyVolume() const { return m_accompanyVolume; }
    void SetSingVolume(float volume);
    float GetSingVolume() const { return m_singVolume; }
    void SetVoiceOffset(float seconds) { m_voiceOffset = seconds; }
    float GetVoiceOffset() const { return m_voiceOffset; }
    // Stored only: the echo setting is not written.
    void SetEchoType(int echoType) { m_echoType = echoType; }
    int GetEchoType() const { return m_echoType; }
    void SetVideoScalingMode(long mode) { m_videoScalingMode = mode; }
    long GetVideoScalingMode() const { return m_videoScalingMode; }

    std::atomic<bool> m_freeSing{false};
    // True: the accompaniment is heard while recording; false: the original vocal.
    std::atomic<bool> m_accompanySelected{true};
    std::string m_accompanyPath;
    std::string m_originalPath;
    std::string m_outputPath;
    std::atomic<bool> m_video{false};

    static constexpr const char* kAccompanyVolumeKey = "kDBConfigAudioEffectAccompanyVolume";
    static constexpr const char* kSingVolumeKey = "kDBConfigAudioEffectSingVolume";
    static constexpr const char* kEchoTypeKey = "kDBConfigAudioEffectEchoType";

private:
    std::atomic<float> m_accompanyVolume{0};
    std::atomic<float> m_singVolume{0};
    std::atomic<float> m_voiceOffset{0};
    std::atomic<int> m_echoType{0};
    std::atomic<long> m_videoScalingMode{0};
};
