#pragma once

#include "media/Core/other/MessageManager/EMessageType.h"

#include <cstdint>
#include <memory>

class NSTimer;

// Carries one delayed message on a one-shot timer of the main run loop; it
// keeps itself alive (through the timer) until it has fired.
class CMsgTimer : public std::enable_shared_from_this<CMsgTimer> {
public:
    // Copies the parameters; the timer is scheduled from the main queue.
    static void runMsgTimerWithParas(uint32_t type, uint32_t messageId, const MessageParams* params,
                                     int32_t delayMs);

    CMsgTimer(uint32_t type, uint32_t messageId, MessageParams params);
    void timerMethod(NSTimer& timer);

    uint32_t msg = 0;
    uint32_t uiMethod = 0;
    std::unique_ptr<MessageParams> pvecParams;
};
