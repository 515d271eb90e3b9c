#pragma once

#include "platform/foundation/NSError.h"

#include <functional>

// The shared notice counters. Posts "vlNotificationMessageUnreadCountChanged"
// when they change.
class IVLOtherMessageManager {
public:
    virtual ~IVLOtherMessageManager() = default;
    // Fetches the counters; completion receives no error on success.
    virtual void updateMessageNotice(std::function<void(const NSErrorPtr& error)> completion) = 0;
    // Every notice counter plus the unread private-chat count.
    virtual long getTotalNoticeCount() = 0;
};
