/*
 * Defines the ids of the application events and an observer whose handlers do nothing until
 * overridden. An object such as the audio work player derives from it and overrides just the
 * events that affect playback.
 */
#pragma once

#include "media/Core/Observer/ObserverParameterTypes.h"
#include "media/Core/other/MessageManager/IMessageObserver.h"

#include <memory>

// A forward declaration is enough, because a shared pointer may be passed and destroyed while its
// class is incomplete.
class UIView;

// Application events (message type 1). Engine objects override the handlers
// they need; screens derive from IObserverAppTarget and attach with
// GetDefault() as adapter.
class IObserverApp : public IMessageObserver {
public:
    // The values are the ids OnMessage switches on, and the last one is its upper bound, so new
    // events belong at the end with the bound moved along.
    enum Event : uint32_t {
        kSplashFinished = 0,
        kSvrConfigUpdateFinished = 1,
        kResignActive = 2,
        kBecomeActive = 3,
        kEnterBackground = 4,
        kEnterForeground = 5,
        kNetWorkStatusChanged = 6,
        kHeadsetStatusChanged = 7,
        kMicrophoneStatusChanged = 8,
        kCallInComing = 9,
        kCallDisconnected = 10,
        kMemoryWarning = 11,
        kVolumeControlChanged = 12,
    };

    static IObserverApp* GetDefault();

    void OnMessage(uint32_t messageId, const MessageParams* params,
                   const std::shared_ptr<IMessageTarget>& target) override;

    virtual void SplashFinished(std::shared_ptr<UIView>) {}
    virtual void SvrConfigUpdateFinished() {}
    virtual void ResignActive() {}
    virtual void BecomeActive() {}
    virtual void EnterBackground() {}
    virtual void EnterForeground() {}
    virtual void NetWorkStatusChanged(VLNetworkStatus) {}
    virtual void HeadsetStatusChanged(bool) {}
    virtual void MicrophoneStatusChanged(bool) {}
    virtual void CallInComing() {}
    virtual void CallDisconnected() {}
    virtual void MemoryWarning() {}
    virtual void VolumeControlChanged() {}
};
