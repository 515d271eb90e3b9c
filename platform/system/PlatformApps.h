#pragma once

#include "platform/system/SdkMessage.h"

#include <string>

namespace platform {

// The platforms' apps as the SDKs see them on this machine: an app is
// installed when something answers its scheme, and it tells the version of
// its interface when it installs itself. Main thread.
class PlatformApps {
public:
    static constexpr const char* kWeChatScheme = "wechatapp";
    static constexpr const char* kQQScheme = "qqapp";
    static constexpr const char* kWeiboScheme = "weiboapp";

    static bool isInstalled(const std::string& appScheme);
    // 0 when the app told none.
    static int registeredVersion(const std::string& appScheme);
    static void registerVersion(const std::string& appScheme, int version);
    static void unregisterVersion(const std::string& appScheme);

    // Hands the message to the app it names (or back to this app); false when nothing answers.
    static bool open(const SdkMessage& message);
    // Opens the message on a later turn of the main loop, as an app switch would.
    static void openLater(SdkMessage message);
};

} // namespace platform
