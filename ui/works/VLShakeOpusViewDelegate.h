#pragma once

// Told by the shake card when its excerpt has run its full length.
class VLShakeOpusViewDelegate {
public:
    virtual ~VLShakeOpusViewDelegate() = default;
    virtual void finishPlayShakeOpus() = 0;
};
