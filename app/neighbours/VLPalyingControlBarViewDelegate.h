#pragma once

// Told when the floating now-playing bar is tapped.
class VLPalyingControlBarViewDelegate {
public:
    virtual ~VLPalyingControlBarViewDelegate() = default;
    virtual void showPlayCenterViewController() = 0;
};
