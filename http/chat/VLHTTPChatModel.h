#pragma once

#include "http/VLHTTPBaseModel.h"

#include <cstdint>
#include <string>

// Private messages and notices: the push token, sending and fetching
// messages, the notice counters and lists, the blacklist and the message
// permission. Every operation but the token registration (and the three
// user requests it shares with the user model) sends nothing while nobody is
// logged in and fails with the not-logged-in error. Success receives the
// whole reply.
class VLHTTPChatModel : public VLHTTPBaseModel {
public:
    static constexpr int kRegisterTokenKind = 52;
    static constexpr int kSendMessageKind = 53;
    static constexpr int kListKind = 0;
    static constexpr int kNoticeCountKind = 49;
    static constexpr int kAddBlackKind = 54;
    static constexpr int kDeleteBlackKind = 55;
    static constexpr int kSetPermissionKind = 56;
    static constexpr int kCancelPermissionKind = 57;
    static constexpr int kGetPermissionKind = 58;

    static VLHTTPChatModel& defaultModel();

    // Keeps the token in the settings store once the service took it.
    void uploadTokenToServer(const std::string& token);
    void sendMessageToUser(const std::string& tid, const std::string& content, JsonSuccess success,
                           Failure failure);
    void recvMessage(JsonSuccess success, Failure failure);
    void fetchMessageNotice(JsonSuccess success, Failure failure);
    void fetchOtheMessageWithType(int64_t type, JsonSuccess success, Failure failure);
    void fetchAddBlackWithUid(const std::string& tid, JsonSuccess success, Failure failure);
    void fetchDeleteBlackWithUid(const std::string& tid, JsonSuccess success, Failure failure);
    void fetchBlack(JsonSuccess success, Failure failure);
    void fetchSetPermission(JsonSuccess success, Failure failure);
    void fetchCancelPermission(JsonSuccess success, Failure failure);
    void fetchPermission(JsonSuccess success, Failure failure);

    // The same requests as the user model's.
    void searchUserWithText(const std::string& text, JsonSuccess success, Failure failure);
    void fetchHotUser(JsonSuccess success, Failure failure);
    void changePasswordWithNewPsw(const std::string& newPassword, const std::string& oldPassword,
                                  JsonSuccess success, Failure failure);

private:
    // Sends the address built from uid and sid, when both are known.
    template <class Build> void sendLoggedIn(Build build, int kind, JsonSuccess success, Failure failure);
};
