#pragma once

#include "platform/system/UIUserNotificationSettings.h"
#include "platform/ui/UIApplication.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The push service of the analytics provider, kept on the device: it is
// started with the app key and the launch options and asked to register for
// remote notifications. A desktop has no push channel, so it only keeps what
// it was asked, in order, for the app's screens and for tests. Main thread.
class PushService {
public:
    // One call the app made, as "start", "registerTypes" or "registerSettings".
    struct Call {
        std::string name;
        std::string appKey;
        bool launchedByNotification = false;
        unsigned types = 0;
        std::optional<UIUserNotificationSettings> settings;
    };

    static PushService& shared();

    void startWithAppkey(const std::string& appKey, const UIApplicationLaunchOptions& launchOptions);
    // Below system version 8.0: the notification kinds as bits.
    void registerForRemoteNotificationTypes(unsigned types);
    // From 8.0: the user notification settings.
    void registerRemoteNotificationAndUserNotificationSettings(const UIUserNotificationSettings& settings);

    std::optional<std::string> appKey() const;
    std::vector<Call> calls() const;
    void resetForTesting();

private:
    PushService() = default;
    void record(Call call);

    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};

} // namespace platform
