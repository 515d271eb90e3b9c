#pragma once

#include "media/Core/other/MessageManager/EMessageType.h"
#include "media/Core/other/MessageManager/IMessageTarget.h"

#include <cstdint>
#include <memory>

// The root of the observer interfaces: turns a message into a call of a named
// handler, on this object itself (no target) or on a target.
class IMessageObserver {
public:
    virtual ~IMessageObserver() = default;
    // params may be null for a message without parameters.
    virtual void OnMessage(uint32_t messageId, const MessageParams* params,
                           const std::shared_ptr<IMessageTarget>& target) = 0;
};
