#pragma once

#include "http/urlutil/VLBaseUrlUtil.h"

#include <cstdint>
#include <string>
#include <vector>

// Addresses of the user domain: search and recommended users, the batch
// follow, the password change on the account-zone host, the profile and
// region, avatar and album pictures, the home-page information and the
// phone binding. Every free text the user typed is escaped here, so that
// "&", "=", "#" or "+" in it reach the service as typed.
class VLUserUrlUtil : public VLBaseUrlUtil {
public:
    static VLUserUrlUtil& defaultManager();

    // "" for an empty search text.
    std::string buildGetSearchUserURLString(const std::string& text) const;
    std::string buildHotSearchUserURLString() const;
    std::string buildBatchFollowURLString(const std::string& uid, const std::string& sid,
                                          const std::vector<std::string>& uidArray) const;
    std::string buildChangePwdZukURLString(const std::string& sid, const std::string& uid,
                                           const std::string& oldpwd, const std::string& newpwd) const;
    std::string buildUpdateUserInfoURLString(const std::string& sid, const std::string& uid,
                                             const std::string& nickName, int64_t gender,
                                             const std::string& address, int64_t birthday,
                                             const std::string& signature, int64_t constellaion) const;
    std::string buildUpdateHeadPicVlURLString(const std::string& sid, const std::string& uid) const;
    std::string buildUploadUserPicURLString(const std::string& uid, const std::string& sid) const;
    std::string buildGetUserPicListURLString(const std::string& userId) const;
    std::string buildDeleteUserPicURLString(const std::string& uid, const std::string& sid,
                                            const std::string& pics) const;
    // "" for an empty user id.
    std::string buildGetUserIndexInfo(const std::string& userId) const;
    std::string buildCheckUserBindPhoneURLString(const std::string& uid, const std::string& sid) const;
    std::string buildGetUserBindPhoneURLString(const std::string& uid, const std::string& sid,
                                               const std::string& phone, const std::string& code,
                                               const std::string& tm) const;
    std::string buildSendBindSmsURLString(const std::string& mobile) const;
    std::string buildUpdateRegionOfUserURLString(const std::string& uid, const std::string& sid,
                                                 int64_t regionID) const;
};
