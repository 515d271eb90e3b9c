#pragma once

#include <functional>
#include <optional>
#include <string>

// The common base of the platform wrappers: an operation starts in the
// platform's app and its outcome comes back later through the app's URL
// scheme, so the caller's completion waits in a slot of its kind. A new
// operation replaces the waiting completion, which is dropped uncalled.
class ShareApiManagerBase {
public:
    // (success, access token, platform user id, expiry); the three are none on failure.
    using LoginCompletion = std::function<void(bool success, const std::optional<std::string>& accessToken,
                                               const std::optional<std::string>& userId,
                                               const std::optional<std::string>& expiry)>;
    using ShareCompletion = std::function<void(bool success)>;
    using NameCompletion = std::function<void(bool success, const std::optional<std::string>& nickName)>;

    virtual ~ShareApiManagerBase() = default;

protected:
    LoginCompletion _loginCompletionBlock;
    ShareCompletion _shareCompletionBlock;
    NameCompletion _nameCompletionBlick;
};
