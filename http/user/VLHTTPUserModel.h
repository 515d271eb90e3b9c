#pragma once

#include "http/VLHTTPBaseModel.h"

#include <cstdint>
#include <string>
#include <vector>

// The user requests: search and recommended users, the batch follow, the
// password change, the profile and region, the album list, the phone
// binding, and the avatar and album uploads, which judge their own replies.
class VLHTTPUserModel : public VLHTTPBaseModel {
public:
    static constexpr int kUserKind = 0;
    static constexpr int kChangePasswordKind = 80;
    static constexpr int kUpdateUserInfoKind = 81;
    static constexpr int kUpdateRegionKind = 86;
    static constexpr int kPhotoListKind = 61;
    static constexpr int kCheckBindKind = 91;
    static constexpr int kSendBindSmsKind = 78;
    static constexpr int kBindPhoneKind = 79;
    // The code of an upload the service refused.
    static constexpr int64_t kRefusedUploadCode = 900;
    static constexpr int64_t kUploadOkStatus = 200;

    static VLHTTPUserModel& defaultModel();

    // An empty text fails with the empty-address error and sends nothing.
    void searchUserWithText(const std::string& text, JsonSuccess success, Failure failure);
    void fetchHotUser(JsonSuccess success, Failure failure);
    void batchFollowWithUidsArray(const std::vector<std::string>& uids, JsonSuccess success, Failure failure);
    // Sends nothing and fails with the not-logged-in error without a login.
    void changePasswordWithNewPsw(const std::string& newPassword, const std::string& oldPassword,
                                  JsonSuccess success, Failure failure);
    void updateUserInfoWithNickName(const std::string& nickName, int64_t gender, const std::string& address,
                                    const std::string& signature, int64_t birthday, int64_t constellaion,
                                    JsonSuccess success, Failure failure);
    void updateRegionOfUserWithRegionID(int64_t regionId, JsonSuccess success, Failure failure);
    // Success receives the reply's "msg", the user's pictures.
    void fetchUserPhotoList(int64_t userId, JsonSuccess success, Failure failure);
    void fetchCheckUserBind(JsonSuccess success, Failure failure);
    void fetchSendBindSmsWithMobile(const std::string& mobile, JsonSuccess success, Failure failure);
    void fetchUserBindWithPhone(const std::string& phone, const std::string& code, const std::string& tm,
                                JsonSuccess success, Failure failure);
    // The reply's "msg" is the new avatar's address.
    void uploadUserAvatarWithData(const std::string& data, JsonSuccess success, Failure failure);
    void uploadUserPicWithData(const std::string& data, JsonSuccess success, Failure failure);
    // Posts data as Base64 to url. Status 200 gives the reply; any other
    // status an error of code 900 whose domain is the reply's "msg", else
    // its "info". Nothing is shown and the login is left as it is.
    void uploadUserPhoto(const std::string& url, const std::string& data, JsonSuccess success,
                         Failure failure);

    // What an upload reply text comes to: the reply or the error.
    static Judgement judgeUploadReply(const std::string& text);
};
