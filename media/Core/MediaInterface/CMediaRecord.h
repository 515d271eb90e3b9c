#pragma once

#include "media/Core/MediaInterface/CMediaInterface.h"

#include <memory>

class UIView;

// A recorder of the current take. Failures are reported on the bus, not thrown.
class CMediaRecord : public CMediaInterface {
public:
    // The audio recorder encodes for live publishing in AAC mode and ignores
    // the view; the camera recorder shows its picture in the view (may be
    // null) and ignores the mode.
    virtual bool Start(bool aacMode, std::shared_ptr<UIView> previewView) = 0;
    virtual bool Pause() = 0;
    virtual bool Resume() = 0;
    virtual bool Stop() = 0;
    // (Re)schedules the original vocal whose file arrived during recording.
    virtual bool SetupOriginalPlayer() = 0;
    virtual bool RotateCamera() = 0;
    virtual bool SetFilterModel(int filterModel) = 0;
    // The take's length in ms.
    virtual int GetDuration() = 0;
    // Toggles between accompaniment and original vocal.
    virtual bool SwitchResource() = 0;
    virtual bool SetEchoType(int echoType) = 0;
    virtual bool SetAccompanyVolume(float volume) = 0;
    virtual bool SetSingVolume(float volume) = 0;
    // 1 recording, 2 paused, 3 stopped or finished, 5 error.
    virtual int GetStatus() = 0;
    virtual bool IsFreeSing() = 0;
};
