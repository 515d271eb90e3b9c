#pragma once

#include "platform/net/HttpTransfer.h"

#include <functional>
#include <string>
#include <string_view>

// How the statistics and remote-log lines leave the app: one transfer on the
// shared HTTP client, to a host role of the service profile, answered with
// the HTTP status on the main queue. Nothing waits for it.
class VLLogSender {
public:
    using Completion = std::function<void(long status)>;

    // The base address of a host role, "" when the profile has none.
    static std::string baseUrl(std::string_view role);

    // True when every character may stand in an address as it is: the
    // line goes out unescaped, so one that needs escaping is not sent.
    static bool isValidAddress(std::string_view url);

    static void send(platform::HttpTransfer transfer, Completion completion);
};
