#pragma once

#include "media/Core/MediaInterface/CMediaOnlinePlay.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Observer/IObserverApp.h"

#include <memory>

class VLAVPlayer;

// Plays a work of the service by its URL, as it downloads. Reports in the
// online family of type-3 messages; the buffered share it answers never goes
// down. A work that cannot be played gives status 6 and OnlinePlayStatusErr.
class COnlineAudioPlayer : public CMediaOnlinePlay, public IAudioStateObserver, public IObserverApp {
public:
    COnlineAudioPlayer();
    ~COnlineAudioPlayer() override;

    bool Init(const std::string& url, std::shared_ptr<UIView> view) override;
    bool Play() override;
    bool Pause() override;
    bool Seek(float positionMs) override;
    bool Resume() override;
    bool Stop() override;
    uint32_t GetCurrentTime() override;
    uint32_t GetSingVolume() override { return 0; }
    int GetDuration() override;
    float GetBufferProgress() override;
    int GetPlayStatus() override { return m_status; }
    void SetTag(int tag) override;
    int GetTag() override;

protected:
    void HeadsetStatusChanged(bool present) override;
    void CallInComing() override;

private:
    void failed();

    std::unique_ptr<VLAVPlayer> m_player;
    int m_status = 0;
    float m_bufferProgress = 0;
};
