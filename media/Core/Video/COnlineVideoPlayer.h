#pragma once

#include "media/Core/MediaInterface/CMediaOnlinePlay.h"

#include <memory>

class VLOnlineVideoPlayer;

// Plays a video work of the service by its URL, as it downloads, in a view of
// the screen. Its wrapper reports the state and the loading; the buffered
// share it answers never goes down.
class COnlineVideoPlayer : public CMediaOnlinePlay {
public:
    COnlineVideoPlayer();
    ~COnlineVideoPlayer() override;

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
    int GetPlayStatus() override;
    void SetTag(int tag) override;
    int GetTag() override;

    VLOnlineVideoPlayer& videoPlayer() const { return *m_player; }

private:
    std::shared_ptr<VLOnlineVideoPlayer> m_player;
    float m_bufferProgress = 0;
};
