#pragma once

#include "media/Core/MediaInterface/CMediaInterface.h"

#include <memory>
#include <string>

class UIView;

// A player of a work, from a URL or a file.
class CMediaOnlinePlay : public CMediaInterface {
public:
    virtual bool Init(const std::string& url, std::shared_ptr<UIView> view) = 0;
    virtual bool Play() = 0;
    virtual bool Pause() = 0;
    virtual bool Seek(float positionMs) = 0;
    virtual bool Resume() = 0;
    virtual bool Stop() = 0;
    virtual int GetDuration() = 0;
    // The buffered share, 0 to 1.
    virtual float GetBufferProgress() = 0;
    // 0 new, 1 playing, 2 paused, 3 stopped, 6 error.
    virtual int GetPlayStatus() = 0;
    // A number the screen keeps on the player (the row or work it plays).
    virtual void SetTag(int tag) = 0;
    virtual int GetTag() = 0;
};
