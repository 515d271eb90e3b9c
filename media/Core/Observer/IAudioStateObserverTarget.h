/*
 * Gives screens and views one empty handler for each audio state, which
 * IAudioStateObserver::OnMessage calls after casting a message's target to this class. The base is
 * virtual so that a screen answering several message types still holds a single IMessageTarget and
 * converts to it without ambiguity.
 */
#pragma once

#include "media/Core/Observer/ObserverParameterTypes.h"
#include "media/Core/other/MessageManager/IMessageTarget.h"

// A screen or view that answers audio record and play states.
class IAudioStateObserverTarget : public virtual IMessageTarget {
public:
    // The interface's name in front keeps handlers apart in a screen that also answers video
    // states, where RecordStatusRecording and others exist too.
    virtual void IAudioStateObserver_RecordStatusRecording() {}
    virtual void IAudioStateObserver_RecordStatusPaused() {}
    virtual void IAudioStateObserver_RecordStatusStop() {}
    virtual void IAudioStateObserver_RecordStatusErr() {}
    virtual void IAudioStateObserver_RecordStatusFinish() {}
    virtual void IAudioStateObserver_FreeSingFinish() {}
    virtual void IAudioStateObserver_PlayStatusPlaying() {}
    virtual void IAudioStateObserver_PlayStatusPaused() {}
    virtual void IAudioStateObserver_PlayStatusStop() {}
    virtual void IAudioStateObserver_PlayStatusErr() {}
    virtual void IAudioStateObserver_OnlinePlayFinish() {}
    virtual void IAudioStateObserver_OnlineObjectRelease() {}
    virtual void IAudioStateObserver_PlayStatusBuffering() {}
    virtual void IAudioStateObserver_DownloadStatus(kDownloadStatus) {}
    virtual void IAudioStateObserver_DownloadProgressChanged() {}
    virtual void IAudioStateObserver_OnlinePlayStatusPlaying() {}
    virtual void IAudioStateObserver_OnlinePlayStatusPaused() {}
    virtual void IAudioStateObserver_OnlinePlayStatusStop() {}
    virtual void IAudioStateObserver_OnlinePlayStatusErr() {}
};
