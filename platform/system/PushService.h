#pragma once

#include "platform/ui/UIUserNotificationSettings.h"
#include "platform/ui/UIApplication.h"

#include <mutex>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The push service of the analytics provider, kept on the device: it is
// started with the app key and the launch options, asked to register for
// remote notifications and handed the device token. A desktop has no push
// channel: it keeps what it was asked, in order, for the app's screens and
// for tests, and answers a registration as the system would, on the main
// queue: with an error, as a device without a push channel, or under
// LYRANO_PUSH=on with this device's token (32 bytes, the SHA-256 of the
// vendor identifier). Main thread.
class PushService {
public:
    // One call the app made, as "start", "registerTypes", "registerSettings" or "deviceToken".
    struct Call {
        std::string name;
        std::string appKey;
        bool launchedByNotification = false;
        unsigned types = 0;
        std::optional<UIUserNotificationSettings> settings;
        std::vector<uint8_t> deviceToken;
    };

    static PushService& shared();

    void startWithAppkey(const std::string& appKey, const UIApplicationLaunchOptions& launchOptions);
    // Below system version 8.0: the notification kinds as bits.
    void registerForRemoteNotificationTypes(unsigned types);
    // From 8.0: the user notification settings.
    void registerRemoteNotificationAndUserNotificationSettings(const UIUserNotificationSettings& settings);
    // The token the app was given, for the service's messages to this device.
    void registerDeviceToken(const std::vector<uint8_t>& token);

    // The token a registration on this device is answered with.
    static std::vector<uint8_t> deviceToken();

    std::optional<std::string> appKey() const;
    std::vector<Call> calls() const;
    void resetForTesting();

private:
    PushService() = default;
    void record(Call call);
    void answerRegistration();

    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};

} // namespace platform
