/*
 * Delays a message by holding its type, id and parameter copy in an object that a one-shot timer's
 * closure keeps alive. Scheduling goes through the main queue, so any thread may ask, and the
 * delay counts from when that queue item runs.
 */
#include "media/Core/other/MessageManager/CMsgTimer.h"

#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSTimer.h"

#include <algorithm>

CMsgTimer::CMsgTimer(uint32_t type, uint32_t messageId, MessageParams params)
    : msg(type), uiMethod(messageId), pvecParams(std::make_unique<MessageParams>(std::move(params))) {}

void CMsgTimer::runMsgTimerWithParas(uint32_t type, uint32_t messageId, const MessageParams* params,
                                     int32_t delayMs) {
    auto timer = std::make_shared<CMsgTimer>(type, messageId, params ? *params : MessageParams());
    // A negative delay is as soon as possible.
    const double interval = std::max(delayMs, 0) / 1000.0;
    DispatchQueue::main()->async([timer, interval] {
        NSTimer::scheduledTimerWithTimeInterval(interval, false,
                                                [timer](NSTimer& fired) { timer->timerMethod(fired); });
    });
}

// Runs on a shared_ptr-owned object only, as shared_from_this requires.
void CMsgTimer::timerMethod(NSTimer& timer) {
    timer.invalidate();
    auto keepAlive = shared_from_this();
    CMessageManager::GetInstance().Dispatch(msg, uiMethod, pvecParams.get());
    pvecParams.reset();
}
