#pragma once

#include "http/VLHTTPBaseModel.h"

#include <string>

// Sends the logout, the mobile registration and its SMS code. The logins
// themselves are sent by the login manager on the addresses of
// VLLoginUrlUtil.
class VLHTTPLoginModel : public VLHTTPBaseModel {
public:
    static constexpr int kLoginKind = 74;
    static constexpr int kLogoutKind = 76;
    static constexpr int kRegisterKind = 77;
    static constexpr int kValidateCodeKind = 78;

    static VLHTTPLoginModel& defaultModel();

    // Sends nothing and fails with the not-logged-in error unless a user and session are known.
    void logout(JsonSuccess success, Failure failure);
    // A refusal shows its message; neither road calls failure. A transport
    // failure shows the fetch error, so that the screen's loading notice
    // does not stay up.
    void fetchRegisterWithMobile(const std::string& mobile, const std::string& tm, const std::string& code,
                                 const std::string& nick, const std::string& password, JsonSuccess success,
                                 Failure failure);
    void fetchValidateCodeWithMobile(const std::string& mobile, JsonSuccess success, Failure failure);
};
