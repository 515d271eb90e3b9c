#pragma once

#include "platform/ui/UIView.h"

#include <memory>

class CLyricInfo;
class CMediaInterface;

// The common face of the lyric views: a lyric store and a media object whose
// play time says what to show, and a refresh that can be stopped and started
// with the screen. Both are held weakly and read at every frame, so a view
// that outlives its screen's lyric or player simply draws nothing.
class VLLyricView : public UIView {
public:
    explicit VLLyricView(CGRect frame = CGRectZero) : UIView(frame) {}

    virtual void SetLyricInfo(std::weak_ptr<CLyricInfo>) {}
    virtual void SetMedia(std::weak_ptr<CMediaInterface>) {}
    virtual void StartRefresh() {}
    virtual void StopRefresh() {}
};
