#pragma once

#include "app/neighbours/VLPalyingControlBarViewDelegate.h"

#include <memory>

// The floating now-playing bar of the play centre, hidden until a work plays;
// a tap on it calls the delegate's showPlayCenterViewController.
class IVLPlayingControlBarView {
public:
    virtual ~IVLPlayingControlBarView() = default;
    virtual void setBarDelegate(std::weak_ptr<VLPalyingControlBarViewDelegate> delegate) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};
