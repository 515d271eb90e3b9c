#pragma once

#include "platform/system/PlatformAppSimulator.h"

namespace platform {

// The WeChat app: takes messages for a chat or the timeline and answers
// with an error code on the sender's app id.
class WeChatAppSimulator : public PlatformAppSimulator {
public:
    WeChatAppSimulator();

protected:
    void respond(const Request& request, const Script& script) override;
    std::string question(const Request& request) const override;
};

} // namespace platform
