/*
 * Opens the shared login prompt and reads the message text out of a service reply.
 */
#include "ui/family/VLFamilyPrompts.h"

#include "app/Base/VLLoginPrompt.h"
#include "base/category/NSStringExtended.h"
#include "platform/foundation/Json.h"

void VLFamilyPrompts::showLoginPrompt() {
    VLLoginPrompt::show();
}

std::string VLFamilyPrompts::replyMessage(const nlohmann::json& reply) {
    const nlohmann::json* msg = platform::Json::find(reply, "msg");
    auto text = msg ? platform::Json::stringValue(*msg) : std::nullopt;
    // Text that can't be decoded is returned as it came.
    return text ? stringDecode(*text).value_or(*text) : std::string();
}
