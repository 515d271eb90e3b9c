#pragma once

#include "media/Core/MediaInterface/CMediaReplay.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Observer/IObserverApp.h"
#include "media/Core/Observer/IVideoStateObserver.h"
#include "media/Core/Replay/ReviewSound.h"

#include <cstdint>
#include <memory>
#include <string>

class VLVideoPlayer;

// The review player of a video take: the camera movie in a view of the
// screen, the voice recording (with its echo and voice offset) and the
// accompaniment, each in its own player. Voice and accompaniment players are
// made anew at every Play. Reports its state on the bus as type-3 messages
// and reacts to headset changes and incoming calls.
//
// Play starts the players 100 ms later in a block posted to the main queue. A
// generation number, changed by Stop, Pause, an incoming call, a new Play and
// destruction, tells that block whether the user still wants to see the take;
// a liveness token tells it whether the player still exists at all.
class CLocalVideoPlayer : public CMediaReplay,
                          public IObserverApp,
                          public IVideoStateObserver,
                          public IAudioStateObserver {
public:
    static constexpr int32_t kStartDelayMs = 100;

    CLocalVideoPlayer();
    ~CLocalVideoPlayer() override;

    bool Init(std::shared_ptr<UIView> view) override;
    bool SetEchoEffect(int echoType) override;
    bool Play() override;
    bool Pause() override;
    bool Resume() override;
    bool Stop() override;
    bool Seek(float positionMs) override;
    bool ReleasePlayers() override;
    bool SetAccompanyVolume(float volume) override;
    bool SetSingVolume(float volume) override;
    bool Resync() override;
    int GetDuration() override;
    int GetStatus() override { return m_status; }
    uint32_t GetCurrentTime() override;
    uint32_t GetSingVolume() override { return 0; }

    VLVideoPlayer* videoPlayer() const { return m_videoPlayer.get(); }

protected:
    void HeadsetStatusChanged(bool present) override;
    void CallInComing() override;
    void PlayStatusStop() override;

private:
    void startPlaying(uint64_t generation);
    void pauseAll();
    bool isFreeSing() const;

    ReviewSound m_sound;
    int m_status = 0;
    std::unique_ptr<VLVideoPlayer> m_videoPlayer;
    std::string m_voicePath;
    bool m_stopped = false;
    uint64_t m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
