/*
 * Turns numbered audio state messages into calls of named handlers. A message without a target
 * goes to the observer's own virtual handlers, which engine objects override; one with a target
 * goes to the handler of the same event on that target, found by a cast. The two switches
 * therefore have to stay in step: an event added to one needs its case in the other, besides its
 * id in the enum and a handler in both classes.
 */
#include "media/Core/Observer/IAudioStateObserver.h"

#include "media/Core/Observer/IAudioStateObserverTarget.h"
#include "media/Core/Observer/MessageParamReader.h"

// The one adapter is created at the first call and lasts until the program ends, so callers must
// not delete it. Its own handlers are the empty ones, so it has an effect only when OnMessage is
// given a target.
IAudioStateObserver* IAudioStateObserver::GetDefault() {
    static IAudioStateObserver adapter;
    return &adapter;
}

void IAudioStateObserver::OnMessage(uint32_t messageId, const MessageParams* params,
                                    const std::shared_ptr<IMessageTarget>& target) {
    // Ids are unsigned and run from 0 without gaps, so this one comparison rejects every unknown
    // id. An event added after 18 must also become the new bound, or it is dropped here.
    if (messageId > kOnlinePlayStatusErr)
        return;
    // The reader only keeps the pointer, so it must not outlive this call; a null pointer is
    // accepted and reads as having no parameters.
    const MessageParamReader param(params);
    if (!target) {
        switch (messageId) {
        case kRecordStatusRecording:
            return RecordStatusRecording();
        case kRecordStatusPaused:
            return RecordStatusPaused();
        case kRecordStatusStop:
            return RecordStatusStop();
        case kRecordStatusErr:
            return RecordStatusErr();
        case kRecordStatusFinish:
            return RecordStatusFinish();
        case kFreeSingFinish:
            return FreeSingFinish();
        case kPlayStatusPlaying:
            return PlayStatusPlaying();
        case kPlayStatusPaused:
            return PlayStatusPaused();
        case kPlayStatusStop:
            return PlayStatusStop();
        case kPlayStatusErr:
            return PlayStatusErr();
        case kPlayStatusBuffering:
            return PlayStatusBuffering();
        case kOnlinePlayFinish:
            return OnlinePlayFinish();
        case kOnlineObjectRelease:
            return OnlineObjectRelease();
        case kDownloadStatusEvent:
            // The parameter is converted before the virtual call, so the message must carry it
            // even when the handler is the empty default.
            return DownloadStatus(param.At(0));
        case kDownloadProgressChanged:
            return DownloadProgressChanged();
        case kOnlinePlayStatusPlaying:
            return OnlinePlayStatusPlaying();
        case kOnlinePlayStatusPaused:
            return OnlinePlayStatusPaused();
        case kOnlinePlayStatusStop:
            return OnlinePlayStatusStop();
        case kOnlinePlayStatusErr:
            return OnlinePlayStatusErr();
        }
        return;
    }
    // The target interface inherits IMessageTarget virtually, and static_cast cannot go down from
    // a virtual base, hence the dynamic_cast. It gives null for a target of another kind, which
    // then simply misses the message.
    auto* receiver = dynamic_cast<IAudioStateObserverTarget*>(target.get());
    if (!receiver)
        return;
    switch (messageId) {
    case kRecordStatusRecording:
        return receiver->IAudioStateObserver_RecordStatusRecording();
    case kRecordStatusPaused:
        return receiver->IAudioStateObserver_RecordStatusPaused();
    case kRecordStatusStop:
        return receiver->IAudioStateObserver_RecordStatusStop();
    case kRecordStatusErr:
        return receiver->IAudioStateObserver_RecordStatusErr();
    case kRecordStatusFinish:
        return receiver->IAudioStateObserver_RecordStatusFinish();
    case kFreeSingFinish:
        return receiver->IAudioStateObserver_FreeSingFinish();
    case kPlayStatusPlaying:
        return receiver->IAudioStateObserver_PlayStatusPlaying();
    case kPlayStatusPaused:
        return receiver->IAudioStateObserver_PlayStatusPaused();
    case kPlayStatusStop:
        return receiver->IAudioStateObserver_PlayStatusStop();
    case kPlayStatusErr:
        return receiver->IAudioStateObserver_PlayStatusErr();
    case kPlayStatusBuffering:
        return receiver->IAudioStateObserver_PlayStatusBuffering();
    case kOnlinePlayFinish:
        return receiver->IAudioStateObserver_OnlinePlayFinish();
    case kOnlineObjectRelease:
        return receiver->IAudioStateObserver_OnlineObjectRelease();
    case kDownloadStatusEvent:
        return receiver->IAudioStateObserver_DownloadStatus(param.At(0));
    case kDownloadProgressChanged:
        return receiver->IAudioStateObserver_DownloadProgressChanged();
    case kOnlinePlayStatusPlaying:
        return receiver->IAudioStateObserver_OnlinePlayStatusPlaying();
    case kOnlinePlayStatusPaused:
        return receiver->IAudioStateObserver_OnlinePlayStatusPaused();
    case kOnlinePlayStatusStop:
        return receiver->IAudioStateObserver_OnlinePlayStatusStop();
    case kOnlinePlayStatusErr:
        return receiver->IAudioStateObserver_OnlinePlayStatusErr();
    }
}
