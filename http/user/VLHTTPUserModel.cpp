/*
 * Sends the user domain's requests and hands the replies to the caller's callbacks. For each call
 * VLUserUrlUtil builds the address, usually with the uid and sid that LoginManager holds at that
 * moment, and fetchJsonDataWithURL sends it under a request kind. The two picture uploads take
 * another path: uploadUserPhoto passes the data to VLHTTPManager, and judgeUploadReply decides
 * whether the reply text means success. Only the password change is refused up front when the
 * identity is missing.
 */
#include "http/user/VLHTTPUserModel.h"

#include "base/account/LoginManager.h"
#include "base/category/NSJSONSerialization.h"
#include "base/model/ModelReader.h"
#include "http/VLHTTPManager.h"
#include "http/urlutil/VLUserUrlUtil.h"

namespace {

VLUserUrlUtil& userUrls() {
    return VLUserUrlUtil::defaultManager();
}

LoginManager& login() {
    return LoginManager::defaultManager();
}

// Looks at the two values themselves and not at isLogin; both must be present, since the requests
// below send them as a pair.
bool hasIdentity() {
    return !login().getUID().empty() && !login().getSID().empty();
}

} // namespace

// The model is allocated once and never deleted, so no destructor runs at exit and late callbacks
// cannot meet a destroyed object.
VLHTTPUserModel& VLHTTPUserModel::defaultModel() {
    static auto* model = new VLHTTPUserModel;
    return *model;
}

void VLHTTPUserModel::searchUserWithText(const std::string& text, JsonSuccess success, Failure failure) {
    std::string url = userUrls().buildGetSearchUserURLString(text);
    // Without a search text there is no address to add the identity to.
    if (!url.empty() && hasIdentity())
        url += "&uid=" + login().getUID() + "&sid=" + login().getSID();
    fetchJsonDataWithURL(url, kUserKind, std::move(success), std::move(failure));
}

void VLHTTPUserModel::fetchHotUser(JsonSuccess success, Failure failure) {
    std::string url = userUrls().buildHotSearchUserURLString();
    // The address has no query here, so uid has to open one with a question mark. Without an
    // identity the request still goes out, just without those parameters.
    if (hasIdentity())
        url += "?uid=" + login().getUID() + "&sid=" + login().getSID();
    fetchJsonDataWithURL(url, kUserKind, std::move(success), std::move(failure));
}

void VLHTTPUserModel::batchFollowWithUidsArray(const std::vector<std::string>& uids, JsonSuccess success,
                                               Failure failure) {
    fetchJsonDataWithURL(userUrls().buildBatchFollowURLString(login().getUID(), login().getSID(), uids),
                         kUserKind, std::move(success), std::move(failure));
}

// Takes the new password first, while the builder wants the old one first; the call below swaps
// them. Both are strings, so the compiler would not notice a mix-up.
void VLHTTPUserModel::changePasswordWithNewPsw(const std::string& newPassword, const std::string& oldPassword,
                                               JsonSuccess success, Failure failure) {
    // The return matters: failure has been moved away at this point and must not be used again,
    // and no request is sent.
    if (!hasIdentity())
        return failUnsent(std::move(failure), notLoggedInError());
    fetchJsonDataWithURL(
        userUrls().buildChangePwdZukURLString(login().getSID(), login().getUID(), oldPassword, newPassword),
        kChangePasswordKind, std::move(success), std::move(failure));
}

// Signature comes before birthday here but after it in the builder, so the call reorders them.
void VLHTTPUserModel::updateUserInfoWithNickName(const std::string& nickName, int64_t gender,
                                                 const std::string& address, const std::string& signature,
                                                 int64_t birthday, int64_t constellaion, JsonSuccess success,
                                                 Failure failure) {
    fetchJsonDataWithURL(userUrls().buildUpdateUserInfoURLString(login().getSID(), login().getUID(), nickName,
                                                                 gender, address, birthday, signature,
                                                                 constellaion),
                         kUpdateUserInfoKind, std::move(success), std::move(failure));
}

void VLHTTPUserModel::updateRegionOfUserWithRegionID(int64_t regionId, JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(
        userUrls().buildUpdateRegionOfUserURLString(login().getUID(), login().getSID(), regionId),
        kUpdateRegionKind, std::move(success), std::move(failure));
}

// The id is that of the user whose pictures are wanted, not the logged-in one, and no sid is sent.
// The caller's success gets only the msg part of the reply.
void VLHTTPUserModel::fetchUserPhotoList(int64_t userId, JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(
        userUrls().buildGetUserPicListURLString(std::to_string(userId)), kPhotoListKind,
        [success](const std::optional<nlohmann::json>& reply) {
            // The caller may leave the callback empty, so it is tested before use.
            if (!success)
                return;
            // The pointer refers into the reply, so the pictures are copied into a new optional
            // before being handed on. A missing reply or msg still counts as success and arrives
            // as nullopt.
            const auto* pictures = reply ? ModelReader::find(*reply, "msg") : nullptr;
            success(pictures ? std::optional<nlohmann::json>(*pictures) : std::nullopt);
        },
        std::move(failure));
}

void VLHTTPUserModel::fetchCheckUserBind(JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(userUrls().buildCheckUserBindPhoneURLString(login().getUID(), login().getSID()),
                         kCheckBindKind, std::move(success), std::move(failure));
}

void VLHTTPUserModel::fetchSendBindSmsWithMobile(const std::string& mobile, JsonSuccess success,
                                                 Failure failure) {
    fetchJsonDataWithURL(userUrls().buildSendBindSmsURLString(mobile), kSendBindSmsKind, std::move(success),
                         std::move(failure));
}

void VLHTTPUserModel::fetchUserBindWithPhone(const std::string& phone, const std::string& code,
                                             const std::string& tm, JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(
        userUrls().buildGetUserBindPhoneURLString(login().getUID(), login().getSID(), phone, code, tm),
        kBindPhoneKind, std::move(success), std::move(failure));
}

// Differs from uploadUserPicWithData only in the address, whose builder takes sid before uid.
void VLHTTPUserModel::uploadUserAvatarWithData(const std::string& data, JsonSuccess success,
                                               Failure failure) {
    uploadUserPhoto(userUrls().buildUpdateHeadPicVlURLString(login().getSID(), login().getUID()), data,
                    std::move(success), std::move(failure));
}

void VLHTTPUserModel::uploadUserPicWithData(const std::string& data, JsonSuccess success, Failure failure) {
    uploadUserPhoto(userUrls().buildUploadUserPicURLString(login().getUID(), login().getSID()), data,
                    std::move(success), std::move(failure));
}

// Turns the upload's reply text into a verdict in two steps: the text must parse as JSON, then its
// status must equal kUploadOkStatus. Success carries the whole reply, a refusal carries an error.
VLHTTPBaseModel::Judgement VLHTTPUserModel::judgeUploadReply(const std::string& text) {
    Judgement judgement;
    auto parsed = NSJSONSerialization::ObjectWithString(text);
    // Parsing may give no value without reporting an error, so an error is made up for that case
    // and the caller always has one to read.
    if (parsed.error || !parsed.value) {
        judgement.error =
            parsed.error ? parsed.error : NSError::make("NSJSONSerialization", 3840, "no JSON value");
        return judgement;
    }
    const nlohmann::json& reply = *parsed.value;
    if (ModelReader::integer(reply, "status") == kUploadOkStatus) {
        judgement.success = true;
        judgement.value = reply;
        return judgement;
    }
    std::optional<std::string> domain = ModelReader::text(reply, "msg");
    // The test is whether msg exists, not whether it gave a text, so info is used only when msg is
    // absent. A reply with just info set to full yields full as both domain and description.
    if (!ModelReader::find(reply, "msg"))
        domain = ModelReader::text(reply, "info");
    // The domain may stay without a value, while the description falls back to an empty string.
    judgement.error = NSError{domain, kRefusedUploadCode, domain.value_or("")};
    return judgement;
}

// Two kinds of failure end in the same callback: one reported by the upload itself and one judged
// from a reply that did arrive.
void VLHTTPUserModel::uploadUserPhoto(const std::string& url, const std::string& data, JsonSuccess success,
                                      Failure failure) {
    // The lambda copies failure because it is also passed as the last argument; moving it into the
    // capture could leave that argument empty.
    VLHTTPManager::defaultManager().GetRequestUploadFile(
        url, data,
        [success, failure](const std::string& reply) {
            Judgement judgement = judgeUploadReply(reply);
            // At most one callback runs for a reply, and an empty one is skipped, so a refusal
            // without a failure callback passes silently.
            if (judgement.success) {
                if (success)
                    success(judgement.value);
            } else if (failure) {
                failure(judgement.error);
            }
        },
        failure);
}
