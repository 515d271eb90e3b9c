/*
 * Stands in for the system by handing payloads to the application's single entry for remote
 * notifications, where the flag is true for a tap and false for an arrival.
 */
#include "platform/system/PushSimulator.h"

#include <nlohmann/json.hpp>

namespace platform {

void PushSimulator::tap(const nlohmann::json& userInfo) {
    UIApplication::sharedApplication().receiveRemoteNotification(userInfo, true);
}

void PushSimulator::receive(const nlohmann::json& userInfo) {
    UIApplication::sharedApplication().receiveRemoteNotification(userInfo, false);
}

UIApplicationLaunchOptions PushSimulator::launchOptions(const nlohmann::json& userInfo) {
    // Only builds the options and delivers nothing; PushService::startWithAppkey looks for this
    // same key.
    return {{UIApplicationLaunchOptionsRemoteNotificationKey, userInfo}};
}

} // namespace platform
