/*
 * Keeps a log of the push calls the app makes and answers its registrations. Each public request
 * appends one entry under the mutex; the two registration calls then queue an answer to the
 * application's delegate on the main queue. The app key is not stored apart but looked up in the
 * log, so clearing the log forgets it too.
 */
#include "platform/system/PushService.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/system/DeviceInfo.h"

#include <openssl/sha.h>

#include <cstdlib>
#include <cstring>

namespace platform {

PushService& PushService::shared() {
    // Allocated and not deleted, so references to it stay valid even while other statics are being
    // destroyed at exit.
    static auto* service = new PushService(); // lives as long as the process
    return *service;
}

void PushService::startWithAppkey(const std::string& appKey,
                                  const UIApplicationLaunchOptions& launchOptions) {
    // The values follow the order of Call's fields: name, app key, launch flag, types, settings,
    // token. The flag only notes that the notification key is present; the payload itself is not
    // kept.
    record({"start", appKey, launchOptions.contains(UIApplicationLaunchOptionsRemoteNotificationKey), 0, {}, {}});
}

void PushService::registerForRemoteNotificationTypes(unsigned types) {
    record({"registerTypes", {}, false, types, {}, {}});
    // Recorded first, so the log already shows the request when the delegate hears the answer and
    // perhaps calls back with registerDeviceToken. The lock is released by then.
    answerRegistration();
}

void PushService::registerRemoteNotificationAndUserNotificationSettings(
    const UIUserNotificationSettings& settings) {
    record({"registerSettings", {}, false, settings.types, settings, {}});
    answerRegistration();
}

void PushService::registerDeviceToken(const std::vector<uint8_t>& token) {
    record({"deviceToken", {}, false, 0, {}, token});
}

// Derived from the vendor identifier alone, so the same identifier gives the same 32 bytes on
// every call and nothing needs to be stored.
std::vector<uint8_t> PushService::deviceToken() {
    const std::string vendor = DeviceInfo::identifierForVendor();
    std::vector<uint8_t> token(SHA256_DIGEST_LENGTH);
    SHA256(reinterpret_cast<const unsigned char*>(vendor.data()), vendor.size(), token.data());
    return token;
}

void PushService::answerRegistration() {
    // Queued, so the delegate is not called from inside the app's own registration call. The
    // delegate is looked up when the block runs, and without one the registration goes unanswered.
    DispatchQueue::main()->async([] {
        auto& app = UIApplication::sharedApplication();
        auto delegate = app.delegate();
        if (!delegate)
            return;
        // Nothing on a desktop would ever deliver a push to the token, and an
        // app that holds one waits for pushes instead of collecting its
        // messages itself: the registration fails unless a test asks for it.
        const char* setting = std::getenv("LYRANO_PUSH");
        // Only the exact text "on" counts; an unset variable or "ON" leads to the failure.
        if (setting && std::strcmp(setting, "on") == 0)
            delegate->didRegisterForRemoteNotificationsWithDeviceToken(app, deviceToken());
        else
            delegate->didFailToRegisterForRemoteNotificationsWithError(
                app, NSError::make("NSCocoaErrorDomain", 3010, "remote notifications are not supported"));
    });
}

// The earliest start in the log decides, so a second start with another key is recorded but does
// not change the answer.
std::optional<std::string> PushService::appKey() const {
    std::lock_guard lock(m_mutex);
    for (const auto& call : m_calls)
        if (call.name == "start")
            return call.appKey;
    return std::nullopt;
}

// Returns a copy made under the lock, so the caller can walk it while further calls are recorded.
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
