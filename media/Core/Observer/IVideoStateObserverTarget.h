/*
 * Gives targets an empty handler for each video state, called by IVideoStateObserver::OnMessage.
 * The virtual base lets one screen combine it with the other target interfaces.
 */
#pragma once

#include "media/Core/other/MessageManager/IMessageTarget.h"

// A screen or view that answers video play states.
class IVideoStateObserverTarget : public virtual IMessageTarget {
public:
    virtual void IVideoStateObserver_RecordStatusRecording() {}
    virtual void IVideoStateObserver_RecordStatusPaused() {}
    virtual void IVideoStateObserver_RecordStatusStop() {}
    virtual void IVideoStateObserver_RecordStatusErr() {}
    virtual void IVideoStateObserver_FreeSingFinish() {}
    virtual void IVideoStateObserver_PlayStatusPlaying() {}
    virtual void IVideoStateObserver_PlayStatusPaused() {}
    virtual void IVideoStateObserver_PlayStatusStop() {}
    virtual void IVideoStateObserver_PlayStatusErr() {}
    virtual void IVideoStateObserver_PlayStatusReady() {}
    virtual void IVideoStateObserver_PlayStatusNotReady() {}
};
