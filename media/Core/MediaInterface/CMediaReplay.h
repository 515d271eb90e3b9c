#pragma once

#include "media/Core/MediaInterface/CMediaInterface.h"

#include <memory>

class UIView;

// The review player of the fresh take.
class CMediaReplay : public CMediaInterface {
public:
    // Opens the take's files; the view shows a video take's picture (may be null).
    virtual bool Init(std::shared_ptr<UIView> view) = 0;
    virtual bool SetEchoEffect(int echoType) = 0;
    virtual bool Play() = 0;
    virtual bool Pause() = 0;
    virtual bool Resume() = 0;
    virtual bool Stop() = 0;
    virtual bool Seek(float positionMs) = 0;
    virtual bool ReleasePlayers() = 0;
    virtual bool SetAccompanyVolume(float volume) = 0;
    virtual bool SetSingVolume(float volume) = 0;
    // Re-aligns the voice after the voice offset changed.
    virtual bool Resync() = 0;
    // The total length in ms.
    virtual int GetDuration() = 0;
    // 0 before the first play, 1 playing, 2 paused, 3 stopped.
    virtual int GetStatus() = 0;
};
