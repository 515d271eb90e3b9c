#pragma once

#include "http/VLHTTPBaseModel.h"

#include <cstdint>
#include <string>

// Matches and tasks: the match list, the sign-up check and the sign-up
// (which show their own failure texts as well), the task list, completing
// a task and claiming its coins (all three only while logged in; else they
// fail with the not-logged-in error).
class VLHTTPMatchAndTaskModel : public VLHTTPBaseModel {
public:
    static constexpr int kListKind = 0;
    static constexpr int kSignUpCheckKind = 31;
    static constexpr int kSignUpKind = 32;
    static constexpr int kCompleteTaskKind = 33;
    static constexpr int kClaimCoinKind = 34;
    static constexpr int64_t kBadNameOrPhoneStatus = 301;
    static constexpr const char* kSignUpCheckFailedText = "未知错误，请稍后再试";
    static constexpr const char* kBadNameOrPhoneText = "姓名或者手机号输入错误请重新输入";
    static constexpr const char* kSignUpFailedText = "报名失败，请稍后再试";

    static VLHTTPMatchAndTaskModel& defaultModel();

    // Success receives the reply's "list".
    void fetchGameList(JsonSuccess success, Failure failure);
    void fetchGameListWithStatus(int64_t status, JsonSuccess success, Failure failure);
    void fetchGameIsSignUpWithUid(const std::string& uid, const std::string& sid, const std::string& bid,
                                  JsonSuccess success, Failure failure);
    void fetchGameSignUpWithUid(const std::string& uid, const std::string& sid, const std::string& bid,
                                const std::string& name, const std::string& phone, JsonSuccess success,
                                Failure failure);
    // Success receives the reply's "list": the first 50 tasks.
    void fetchTaskList(JsonSuccess success, Failure failure);
    void fetchCompletionTask(int64_t taskId, JsonSuccess success, Failure failure);
    void fetchCompletionTaskGetCoin(int64_t taskId, JsonSuccess success, Failure failure);

private:
    void fetchList(const std::string& url, JsonSuccess success, Failure failure);
};
