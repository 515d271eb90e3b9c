/*
 * Turns application messages, such as a headset change or an incoming call, into handler calls.
 * Without a target the observer's own overrides run; with one, the target is cast to
 * IObserverAppTarget and its handler for the same event runs, so each event needs a case in both
 * switches. Four events carry a parameter: the splash view, the network status, and the headset
 * and microphone flags.
 */
#include "media/Core/Observer/IObserverApp.h"

#include "media/Core/Observer/IObserverAppTarget.h"
#include "media/Core/Observer/MessageParamReader.h"

// One adapter serves all the screens that attach with it, since OnMessage gets the target at each
// call and stores nothing. It is a function-local static, so nobody has to release it.
IObserverApp* IObserverApp::GetDefault() {
    static IObserverApp adapter;
    return &adapter;
}

void IObserverApp::OnMessage(uint32_t messageId, const MessageParams* params,
                             const std::shared_ptr<IMessageTarget>& target) {
    // The last id serves as the bound: 12 still passes and 13 is ignored.
    if (messageId > kVolumeControlChanged)
        return;
    const MessageParamReader param(params);
    if (!target) {
        switch (messageId) {
        case kSplashFinished:
            // The Variant from At converts to the handler's parameter type, here a shared pointer
            // to the view. This happens before the call, so a missing parameter fails even if the
            // handler ignores it.
            return SplashFinished(param.At(0));
        case kSvrConfigUpdateFinished:
            return SvrConfigUpdateFinished();
        case kResignActive:
            return ResignActive();
        case kBecomeActive:
            return BecomeActive();
        case kEnterBackground:
            return EnterBackground();
        case kEnterForeground:
            return EnterForeground();
        case kNetWorkStatusChanged:
            return NetWorkStatusChanged(param.At(0));
        case kHeadsetStatusChanged:
            return HeadsetStatusChanged(param.At(0));
        case kMicrophoneStatusChanged:
            return MicrophoneStatusChanged(param.At(0));
        case kCallInComing:
            return CallInComing();
        case kCallDisconnected:
            return CallDisconnected();
        case kMemoryWarning:
            return MemoryWarning();
        case kVolumeControlChanged:
            return VolumeControlChanged();
        }
        return;
    }
    // A target that does not answer application events misses them.
    auto* receiver = dynamic_cast<IObserverAppTarget*>(target.get());
    // The cast pointer is not owning; it stays valid because the caller's shared pointer holds the
    // target during the call.
    if (!receiver)
        return;
    switch (messageId) {
    case kSplashFinished:
        return receiver->IObserverApp_SplashFinished(param.At(0));
    case kSvrConfigUpdateFinished:
        return receiver->IObserverApp_SvrConfigUpdateFinished();
    case kResignActive:
        return receiver->IObserverApp_ResignActive();
    case kBecomeActive:
        return receiver->IObserverApp_BecomeActive();
    case kEnterBackground:
        return receiver->IObserverApp_EnterBackground();
    case kEnterForeground:
        return receiver->IObserverApp_EnterForeground();
    case kNetWorkStatusChanged:
        return receiver->IObserverApp_NetWorkStatusChanged(param.At(0));
    case kHeadsetStatusChanged:
        return receiver->IObserverApp_HeadsetStatusChanged(param.At(0));
    case kMicrophoneStatusChanged:
        return receiver->IObserverApp_MicrophoneStatusChanged(param.At(0));
    case kCallInComing:
        return receiver->IObserverApp_CallInComing();
    case kCallDisconnected:
        return receiver->IObserverApp_CallDisconnected();
    case kMemoryWarning:
        return receiver->IObserverApp_MemoryWarning();
    case kVolumeControlChanged:
        return receiver->IObserverApp_VolumeControlChanged();
    }
}
