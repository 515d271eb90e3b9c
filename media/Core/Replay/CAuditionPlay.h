#pragma once

#include "media/Core/MediaInterface/CMediaReplay.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Observer/IObserverApp.h"
#include "media/Core/Replay/ReviewSound.h"

#include <cstdint>
#include <memory>

// The review player of an audio take: the voice recording (with its echo and
// voice offset) and the accompaniment side by side, each in its own player,
// put at the same whole second by every seek. Reports its state on the bus
// as type-3 messages and reacts to headset changes and incoming calls.
//
// Play starts both players in a block posted to the main queue. A generation
// number, changed by Stop, Pause, an incoming call and the end of play, tells
// that block whether the user still wants to hear the take; a liveness token
// tells it whether the player still exists at all.
class CAuditionPlay : public CMediaReplay, public IObserverApp, public IAudioStateObserver {
public:
    CAuditionPlay();
    ~CAuditionPlay() override;

    bool Init(std::shared_ptr<UIView> view) override;
    bool SetEchoEffect(int echoType) override;
    bool Play() override;
    bool Pause() override;
    bool Resume() override;
    bool Stop() override;
    bool Seek(float positionMs) override;
    bool ReleasePlayers() override { return true; }
    bool SetAccompanyVolume(float volume) override;
    bool SetSingVolume(float volume) override;
    bool Resync() override;
    int GetDuration() override { return m_duration; }
    int GetStatus() override { return m_status; }
    uint32_t GetCurrentTime() override;
    uint32_t GetSingVolume() override { return 0; }

protected:
    void HeadsetStatusChanged(bool present) override;
    void CallInComing() override;
    void PlayStatusStop() override;

private:
    void startPlaying(uint64_t generation);
    void pauseBoth();
    bool isFreeSing() const;

    ReviewSound m_sound;
    int m_status = 0;
    int m_duration = 0;
    uint64_t m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
