/*
 * Defines the ids of the audio state messages and an observer with one empty handler for each.
 * OnMessage takes an id and calls the matching handler, on the observer itself or on the target
 * passed with the message.
 */
#pragma once

#include "media/Core/Observer/ObserverParameterTypes.h"
#include "media/Core/other/MessageManager/IMessageObserver.h"

// Audio record and play states (message type 3). The handlers are declared
// in id order except PlayStatusBuffering (10), which follows
// OnlineObjectRelease (12).
class IAudioStateObserver : public IMessageObserver {
public:
    // Senders pass these values as message ids, so a changed number changes the meaning for both
    // sides. They hold only within type 3: id 6 is PlayStatusPlaying here but PlayStatusPaused
    // among the video states.
    enum Event : uint32_t {
        kRecordStatusRecording = 0,
        kRecordStatusPaused = 1,
        kRecordStatusStop = 2,
        kRecordStatusErr = 3,
        kRecordStatusFinish = 4,
        kFreeSingFinish = 5,
        kPlayStatusPlaying = 6,
        kPlayStatusPaused = 7,
        kPlayStatusStop = 8,
        kPlayStatusErr = 9,
        kPlayStatusBuffering = 10,
        kOnlinePlayFinish = 11,
        kOnlineObjectRelease = 12,
        // Named apart from the type kDownloadStatus it carries.
        kDownloadStatusEvent = 13,
        kDownloadProgressChanged = 14,
        kOnlinePlayStatusPlaying = 15,
        kOnlinePlayStatusPaused = 16,
        kOnlinePlayStatusStop = 17,
        kOnlinePlayStatusErr = 18,
    };

    static IAudioStateObserver* GetDefault();

    void OnMessage(uint32_t messageId, const MessageParams* params,
                   const std::shared_ptr<IMessageTarget>& target) override;

    // The empty bodies let a subclass override only what it needs. Mark such methods override: a
    // misspelled name or different parameter would otherwise compile and never be called.
    virtual void RecordStatusRecording() {}
    virtual void RecordStatusPaused() {}
    virtual void RecordStatusStop() {}
    virtual void RecordStatusErr() {}
    virtual void RecordStatusFinish() {}
    virtual void FreeSingFinish() {}
    virtual void PlayStatusPlaying() {}
    virtual void PlayStatusPaused() {}
    virtual void PlayStatusStop() {}
    virtual void PlayStatusErr() {}
    virtual void OnlinePlayFinish() {}
    virtual void OnlineObjectRelease() {}
    virtual void PlayStatusBuffering() {}
    virtual void DownloadStatus(kDownloadStatus) {}
    virtual void DownloadProgressChanged() {}
    virtual void OnlinePlayStatusPlaying() {}
    virtual void OnlinePlayStatusPaused() {}
    virtual void OnlinePlayStatusStop() {}
    virtual void OnlinePlayStatusErr() {}
};
