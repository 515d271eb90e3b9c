/*
 * Sends the chat requests by pairing an address from the shared chat URL builder with a kind
 * number and the caller's callbacks. Most methods pass sendLoggedIn a small function that builds
 * the address; it reads the login values, stops when one is empty, and otherwise sends through the
 * base model. The token registration sends directly, and the last three methods hand their work to
 * the user model.
 */
#include "http/chat/VLHTTPChatModel.h"

#include "base/Tools/CAppInfo.h"
#include "base/Tools/VLLog.h"
#include "base/account/LoginManager.h"
#include "base/db/ConfigDBManager.h"
#include "http/urlutil/VLChatUrlUtil.h"
#include "http/user/VLHTTPUserModel.h"

namespace {

VLChatUrlUtil& chatUrls() {
    return VLChatUrlUtil::defaultManager();
}

} // namespace

VLHTTPChatModel& VLHTTPChatModel::defaultModel() {
    // Created at the first call and never deleted, so the reference stays valid until the process
    // ends.
    static auto* model = new VLHTTPChatModel;
    return *model;
}

// Calls build at once, before returning, so a caller's function may capture its arguments by
// reference. One missing value is enough to stop: a uid without a sid ends in failUnsent and build
// is never called. The template is defined here, so its callers belong in this source file.
template <class Build>
void VLHTTPChatModel::sendLoggedIn(Build build, int kind, JsonSuccess success, Failure failure) {
    auto& login = LoginManager::defaultManager();
    std::string uid = login.getUID();
    std::string sid = login.getSID();
    if (uid.empty() || sid.empty())
        return failUnsent(std::move(failure), notLoggedInError());
    fetchJsonDataWithURL(build(uid, sid), kind, std::move(success), std::move(failure));
}

void VLHTTPChatModel::uploadTokenToServer(const std::string& token) {
    // An empty token ends the call without a request or a log line.
    if (token.empty())
        return;
    auto& login = LoginManager::defaultManager();
    // No login check is made: uid and sid go into the address as they are, even when empty.
    fetchJsonDataWithURL(
        chatUrls().buildGetRegisterPushMessageToken(login.getUID(), login.getSID(), GetDeviceUUIDString(),
                                                    token),
        kRegisterTokenKind,
        [token](const std::optional<nlohmann::json>&) {
            // Stored only from the success callback; when the request fails, the settings keep the
            // token they had.
            ConfigDBManager::sharedManager()->setDeviceToken(token);
            VLLOG("注册token成功!");
        },
        [](const NSErrorPtr&) { VLLOG("注册token失败!"); });
}

void VLHTTPChatModel::sendMessageToUser(const std::string& tid, const std::string& content,
                                        JsonSuccess success, Failure failure) {
    // Checked before the login, so an empty tid gives the missing-value error even while nobody is
    // logged in. The content is not checked here.
    if (tid.empty())
        return failUnsent(std::move(failure), missingValueError());
    std::string nickname = LoginManager::defaultManager().getNickName();
    sendLoggedIn(
        [&](const std::string& uid, const std::string& sid) {
            return chatUrls().buildSendMsgURLString(uid, sid, tid, content, nickname);
        },
        kSendMessageKind, std::move(success), std::move(failure));
}

// Uses kListKind, as the other notices and the blacklist do; these requests differ by address, not
// by kind.
void VLHTTPChatModel::recvMessage(JsonSuccess success, Failure failure) {
    sendLoggedIn([](const std::string& uid,
                    const std::string& sid) { return chatUrls().buildRecvMsgURLString(uid, sid); },
                 kListKind, std::move(success), std::move(failure));
}

void VLHTTPChatModel::fetchMessageNotice(JsonSuccess success, Failure failure) {
    sendLoggedIn([](const std::string& uid,
                    const std::string& sid) { return chatUrls().buildMsgNoticeURLString(uid, sid); },
                 kNoticeCountKind, std::move(success), std::move(failure));
}

void VLHTTPChatModel::fetchOtheMessageWithType(int64_t type, JsonSuccess success, Failure failure) {
    sendLoggedIn([type](const std::string& uid,
                        const std::string& sid) { return chatUrls().buildOtheMsgURLString(uid, sid, type); },
                 kListKind, std::move(success), std::move(failure));
}

// Adding and deleting take the same values but have their own address and kind, so both must be
// changed together.
void VLHTTPChatModel::fetchAddBlackWithUid(const std::string& tid, JsonSuccess success, Failure failure) {
    sendLoggedIn([&](const std::string& uid,
                     const std::string& sid) { return chatUrls().buildAddBlackURLString(uid, sid, tid); },
                 kAddBlackKind, std::move(success), std::move(failure));
}

void VLHTTPChatModel::fetchDeleteBlackWithUid(const std::string& tid, JsonSuccess success, Failure failure) {
    sendLoggedIn([&](const std::string& uid,
                     const std::string& sid) { return chatUrls().buildDeleteBlackURLString(uid, sid, tid); },
                 kDeleteBlackKind, std::move(success), std::move(failure));
}

void VLHTTPChatModel::fetchBlack(JsonSuccess success, Failure failure) {
    sendLoggedIn([](const std::string& uid,
                    const std::string& sid) { return chatUrls().buildGetBlackURLString(uid, sid); },
                 kListKind, std::move(success), std::move(failure));
}

// Setting and cancelling the permission are two requests without a flag argument; the address and
// the kind carry the choice.
void VLHTTPChatModel::fetchSetPermission(JsonSuccess success, Failure failure) {
    sendLoggedIn([](const std::string& uid,
                    const std::string& sid) { return chatUrls().buildSetPermissionURLString(uid, sid); },
                 kSetPermissionKind, std::move(success), std::move(failure));
}

void VLHTTPChatModel::fetchCancelPermission(JsonSuccess success, Failure failure) {
    sendLoggedIn([](const std::string& uid,
                    const std::string& sid) { return chatUrls().buildCancelPermissionURLString(uid, sid); },
                 kCancelPermissionKind, std::move(success), std::move(failure));
}

void VLHTTPChatModel::fetchPermission(JsonSuccess success, Failure failure) {
    sendLoggedIn([](const std::string& uid,
                    const std::string& sid) { return chatUrls().buildGetPermissionURLString(uid, sid); },
                 kGetPermissionKind, std::move(success), std::move(failure));
}

// This and the next two go to the user model without a login check here; any check is that model's
// own.
void VLHTTPChatModel::searchUserWithText(const std::string& text, JsonSuccess success, Failure failure) {
    VLHTTPUserModel::defaultModel().searchUserWithText(text, std::move(success), std::move(failure));
}

void VLHTTPChatModel::fetchHotUser(JsonSuccess success, Failure failure) {
    VLHTTPUserModel::defaultModel().fetchHotUser(std::move(success), std::move(failure));
}

// The new password comes first and the old one second. Both are strings, so the compiler doesn't
// notice a swapped pair.
void VLHTTPChatModel::changePasswordWithNewPsw(const std::string& newPassword, const std::string& oldPassword,
                                               JsonSuccess success, Failure failure) {
    VLHTTPUserModel::defaultModel().changePasswordWithNewPsw(newPassword, oldPassword, std::move(success),
                                                             std::move(failure));
}
