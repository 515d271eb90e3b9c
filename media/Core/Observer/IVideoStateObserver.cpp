/*
 * Turns video state messages into handler calls, on the observer itself when there is no target
 * and otherwise on a target that implements IVideoStateObserverTarget. It works like the audio
 * dispatcher but with its own, shorter list of ids, so the numbers of the two must not be mixed.
 */
#include "media/Core/Observer/IVideoStateObserver.h"

#include "media/Core/Observer/IVideoStateObserverTarget.h"

// The parameter list is left unnamed and unread because no video event carries one. An event that
// does would need a MessageParamReader here, as in the audio observer.
void IVideoStateObserver::OnMessage(uint32_t messageId, const MessageParams*,
                                    const std::shared_ptr<IMessageTarget>& target) {
    // Ids 0 to 10 pass; anything higher is ignored without an error.
    if (messageId > kPlayStatusNotReady)
        return;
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
        case kPlayStatusReady:
            return PlayStatusReady();
        case kPlayStatusNotReady:
            return PlayStatusNotReady();
        }
        return;
    }
    // The cast has to be checked at run time, since a target may answer other message types but
    // not this one; it then gets nothing.
    auto* receiver = dynamic_cast<IVideoStateObserverTarget*>(target.get());
    if (!receiver)
        return;
    switch (messageId) {
    case kRecordStatusRecording:
        return receiver->IVideoStateObserver_RecordStatusRecording();
    case kRecordStatusPaused:
        return receiver->IVideoStateObserver_RecordStatusPaused();
    case kRecordStatusStop:
        return receiver->IVideoStateObserver_RecordStatusStop();
    case kRecordStatusErr:
        return receiver->IVideoStateObserver_RecordStatusErr();
    case kFreeSingFinish:
        return receiver->IVideoStateObserver_FreeSingFinish();
    case kPlayStatusPlaying:
        return receiver->IVideoStateObserver_PlayStatusPlaying();
    case kPlayStatusPaused:
        return receiver->IVideoStateObserver_PlayStatusPaused();
    case kPlayStatusStop:
        return receiver->IVideoStateObserver_PlayStatusStop();
    case kPlayStatusErr:
        return receiver->IVideoStateObserver_PlayStatusErr();
    case kPlayStatusReady:
        return receiver->IVideoStateObserver_PlayStatusReady();
    case kPlayStatusNotReady:
        return receiver->IVideoStateObserver_PlayStatusNotReady();
    }
}
