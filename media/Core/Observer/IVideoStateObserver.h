/*
 * Defines the video state ids and an observer with an empty handler for each, which OnMessage
 * picks by id.
 */
#pragma once

#include "media/Core/other/MessageManager/IMessageObserver.h"

// Video play states (message type 4). Only engine objects observe them, so
// there is no default adapter.
class IVideoStateObserver : public IMessageObserver {
public:
    // Despite the shared names, the numbers differ from the audio ones after id 3: there is no
    // RecordStatusFinish here, so FreeSingFinish is 4 instead of 5. Qualify the enumerators with
    // their class when sending.
    enum Event : uint32_t {
        kRecordStatusRecording = 0,
        kRecordStatusPaused = 1,
        kRecordStatusStop = 2,
        kRecordStatusErr = 3,
        kFreeSingFinish = 4,
        kPlayStatusPlaying = 5,
        kPlayStatusPaused = 6,
        kPlayStatusStop = 7,
        kPlayStatusErr = 8,
        kPlayStatusReady = 9,
        kPlayStatusNotReady = 10,
    };

    void OnMessage(uint32_t messageId, const MessageParams* params,
                   const std::shared_ptr<IMessageTarget>& target) override;

    virtual void RecordStatusRecording() {}
    virtual void RecordStatusPaused() {}
    virtual void RecordStatusStop() {}
    virtual void RecordStatusErr() {}
    virtual void FreeSingFinish() {}
    virtual void PlayStatusPlaying() {}
    virtual void PlayStatusPaused() {}
    virtual void PlayStatusStop() {}
    virtual void PlayStatusErr() {}
    virtual void PlayStatusReady() {}
    virtual void PlayStatusNotReady() {}
};
