#pragma once

#include <nlohmann/json.hpp>

#include <string>

// The notices the family screens share around their requests.
class VLFamilyPrompts {
public:
    // "您还没有登录，现在去登录?"; its "确定" opens the login screen on the root navigation.
    static void showLoginPrompt();
    // The service's words in a reply's "msg", percent-decoded; "" without any.
    static std::string replyMessage(const nlohmann::json& reply);
};
