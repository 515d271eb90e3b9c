/*
 * Gives screens and views an empty handler for each application event, called by
 * IObserverApp::OnMessage once the message's target proves to be of this class.
 */
#pragma once

#include "media/Core/Observer/ObserverParameterTypes.h"
#include "media/Core/other/MessageManager/IMessageTarget.h"

#include <memory>

class UIView;

// A screen or view that answers application events.
class IObserverAppTarget : public virtual IMessageTarget {
public:
    // The signatures mirror the handlers of IObserverApp, because OnMessage passes the same
    // converted parameter to either; change them in pairs.
    virtual void IObserverApp_SplashFinished(std::shared_ptr<UIView>) {}
    virtual void IObserverApp_SvrConfigUpdateFinished() {}
    virtual void IObserverApp_ResignActive() {}
    virtual void IObserverApp_BecomeActive() {}
    virtual void IObserverApp_EnterBackground() {}
    virtual void IObserverApp_EnterForeground() {}
    virtual void IObserverApp_NetWorkStatusChanged(VLNetworkStatus) {}
    virtual void IObserverApp_HeadsetStatusChanged(bool) {}
    virtual void IObserverApp_MicrophoneStatusChanged(bool) {}
    virtual void IObserverApp_CallInComing() {}
    virtual void IObserverApp_CallDisconnected() {}
    virtual void IObserverApp_MemoryWarning() {}
    virtual void IObserverApp_VolumeControlChanged() {}
};
