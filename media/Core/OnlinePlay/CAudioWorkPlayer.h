#pragma once

#include "media/Core/MediaInterface/CMediaOnlinePlay.h"
#include "media/Core/Observer/IObserverApp.h"

#include <memory>

class VLAVPlayer;

// Plays a saved work from its file. Reports in the review family of type-3
// messages (PlayStatusPlaying and so on); a wrapper that refuses, or a file
// that cannot be played, gives status 6 and PlayStatusErr. The whole file is
// there, so the buffered share is always 1.
class CAudioWorkPlayer : public IObserverApp, public CMediaOnlinePlay {
public:
    CAudioWorkPlayer();
    ~CAudioWorkPlayer() override;

    bool Init(const std::string& path, std::shared_ptr<UIView> view) override;
    bool Play() override;
    bool Pause() override;
    bool Seek(float positionMs) override;
    bool Resume() override;
    bool Stop() override;
    uint32_t GetCurrentTime() override;
    uint32_t GetSingVolume() override { return 0; }
    int GetDuration() override;
    float GetBufferProgress() override { return 1.0f; }
    int GetPlayStatus() override { return m_status; }
    void SetTag(int tag) override;
    int GetTag() override;

protected:
    void HeadsetStatusChanged(bool present) override;
    void CallInComing() override;

private:
    // Status and message of an operation: the wanted ones when the wrapper did it, else the error.
    bool report(bool done, int status, uint32_t messageId);

    std::unique_ptr<VLAVPlayer> m_player;
    int m_status = 0;
};
