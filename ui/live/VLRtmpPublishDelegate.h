#pragma once

#include "platform/foundation/NSError.h"

#include <string>

class VLRtmpPublish;

// What the publisher tells the room screen, always on the main queue.
class VLRtmpPublishDelegate {
public:
    virtual ~VLRtmpPublishDelegate() = default;
    // The stream is connected and ready for frames.
    virtual void rtmpPublish(VLRtmpPublish& publish, const std::string& url) = 0;
    // Connecting failed, or a connected stream was lost; the error's domain says which step.
    virtual void rtmpPublishDisconnect(VLRtmpPublish& publish, const NSError& error) = 0;
};
