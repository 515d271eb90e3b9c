#include "platform/system/PushService.h"

namespace platform {

PushService& PushService::shared() {
    static auto* service = new PushService(); // lives as long as the process
    return *service;
}

void PushService::startWithAppkey(const std::string& appKey,
                                  const UIApplicationLaunchOptions& launchOptions) {
    record({"start", appKey, launchOptions.contains(UIApplicationLaunchOptionsRemoteNotificationKey), 0, {}});
}

void PushService::registerForRemoteNotificationTypes(unsigned types) {
    record({"registerTypes", {}, false, types, {}});
}

void PushService::registerRemoteNotificationAndUserNotificationSettings(
    const UIUserNotificationSettings& settings) {
    record({"registerSettings", {}, false, settings.types, settings});
}

std::optional<std::string> PushService::appKey() const {
    std::lock_guard lock(m_mutex);
    for (const auto& call : m_calls)
        if (call.name == "start")
            return call.appKey;
    return std::nullopt;
}

std::vector<PushService::Call> PushService::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void PushService::resetForTesting() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

void PushService::record(Call call) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back(std::move(call));
}

} // namespace platform
