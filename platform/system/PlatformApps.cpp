/*
 * Answers questions about the platforms' apps from two separate sources. Whether a scheme opens is
 * put to the application afresh on each call, while interface versions sit in a map in this
 * process until they are replaced or erased.
 */
#include "platform/system/PlatformApps.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"

#include <map>

namespace platform {

namespace {

// A function-local static is built on first use, so a caller running during static initialisation
// still finds a constructed map.
std::map<std::string, int>& versions() {
    static std::map<std::string, int> registered;
    return registered;
}

} // namespace

bool PlatformApps::isInstalled(const std::string& appScheme) {
    return UIApplication::sharedApplication().canOpenURL(appScheme + "://");
}

int PlatformApps::registeredVersion(const std::string& appScheme) {
    auto found = versions().find(appScheme);
    return found == versions().end() ? 0 : found->second;
}

void PlatformApps::registerVersion(const std::string& appScheme, int version) {
    versions()[appScheme] = version;
}

void PlatformApps::unregisterVersion(const std::string& appScheme) {
    versions().erase(appScheme);
}

bool PlatformApps::open(const SdkMessage& message) {
    return UIApplication::sharedApplication().openURL(message.url());
}

void PlatformApps::openLater(SdkMessage message) {
    // The closure owns the message, because the caller's argument is gone by the time the loop
    // runs it.
    RunLoop::main().post([message = std::move(message)] { open(message); });
}

} // namespace platform
