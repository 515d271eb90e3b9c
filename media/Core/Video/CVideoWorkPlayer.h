#pragma once

#include "media/Core/MediaInterface/CMediaOnlinePlay.h"
#include "media/Core/Observer/IObserverApp.h"
#include "media/Core/Observer/IVideoStateObserver.h"

#include <memory>

class VLVideoPlayer;

// Plays a saved video work from its file in a view of the screen. State
// changes go out as type-3 messages; the end of the movie (type 4 from the
// movie player) stops the work.
class CVideoWorkPlayer : public IObserverApp, public CMediaOnlinePlay, public IVideoStateObserver {
public:
    CVideoWorkPlayer();
    ~CVideoWorkPlayer() override;

    bool Init(const std::string& path, std::shared_ptr<UIView> view) override;
    bool Play() override;
    bool Pause() override;
    bool Seek(float positionMs) override;
    bool Resume() override;
    bool Stop() override;
    uint32_t GetCurrentTime() override;
    uint32_t GetSingVolume() override { return 0; }
    int GetDuration() override;
    // A file is all there.
    float GetBufferProgress() override { return 1.0f; }
    int GetPlayStatus() override { return m_status; }
    void SetTag(int tag) override;
    int GetTag() override;

    VLVideoPlayer& videoPlayer() const { return *m_player; }

protected:
    void ResignActive() override;
    void HeadsetStatusChanged(bool present) override;
    void CallInComing() override;
    void PlayStatusStop() override;

private:
    // The status and message of a control that worked, or 6 and PlayStatusErr.
    bool report(bool done, int status, uint32_t messageId);
    void routeOutput();

    std::unique_ptr<VLVideoPlayer> m_player;
    int m_status = 0;
};
