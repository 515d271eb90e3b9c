/*
 * Sends the match and task requests and adds to the shared fetch what each one needs. The match
 * list and the task list go through fetchList, which hands over only the reply's "list". The two
 * sign-up requests take uid and sid from the caller and show a message of their own before passing
 * a failure on. The three task requests read the login themselves and stop before sending when it
 * is incomplete.
 */
#include "http/task/VLHTTPMatchAndTaskModel.h"

#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/model/ModelReader.h"
#include "http/urlutil/VLTaskAndMatchUrlUtil.h"

namespace {

VLTaskAndMatchUrlUtil& taskUrls() {
    return VLTaskAndMatchUrlUtil::defaultManager();
}

// Tests the two values the task addresses are built from, so both must be present; a uid without a
// sid counts as logged out.
bool loggedIn() {
    auto& login = LoginManager::defaultManager();
    return !login.getUID().empty() && !login.getSID().empty();
}

} // namespace

VLHTTPMatchAndTaskModel& VLHTTPMatchAndTaskModel::defaultModel() {
    static auto* model = new VLHTTPMatchAndTaskModel;
    return *model;
}

void VLHTTPMatchAndTaskModel::fetchList(const std::string& url, JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(
        url, kListKind,
        [success](const std::optional<nlohmann::json>& reply) {
            if (!success)
                return;
            // Points into the reply, so the list is copied before it is handed on. An absent reply
            // or one without "list" still counts as a success, and the block then receives
            // nullopt; callers must test for that.
            const auto* list = reply ? ModelReader::find(*reply, "list") : nullptr;
            success(list ? std::optional<nlohmann::json>(*list) : std::nullopt);
        },
        std::move(failure));
}

void VLHTTPMatchAndTaskModel::fetchGameList(JsonSuccess success, Failure failure) {
    // Uses the builder's kNoStatus value in place of a status, so both match lists share one path.
    fetchGameListWithStatus(VLTaskAndMatchUrlUtil::kNoStatus, std::move(success), std::move(failure));
}

void VLHTTPMatchAndTaskModel::fetchGameListWithStatus(int64_t status, JsonSuccess success, Failure failure) {
    fetchList(taskUrls().buildGetGameListURLString(status), std::move(success), std::move(failure));
}

void VLHTTPMatchAndTaskModel::fetchGameIsSignUpWithUid(const std::string& uid, const std::string& sid,
                                                       const std::string& bid, JsonSuccess success,
                                                       Failure failure) {
    fetchJsonDataWithURL(taskUrls().buildGameIsSignUpURLStringWithUid(uid, sid, bid), kSignUpCheckKind,
                         std::move(success), [failure](const NSErrorPtr& error) {
                             // The message appears even when the caller gave no failure block, and
                             // before that block runs. A caller that shows its own text as well
                             // would show two.
                             VLAlertView::showErrorHUD(kSignUpCheckFailedText);
                             if (failure)
                                 failure(error);
                         });
}

void VLHTTPMatchAndTaskModel::fetchGameSignUpWithUid(const std::string& uid, const std::string& sid,
                                                     const std::string& bid, const std::string& name,
                                                     const std::string& phone, JsonSuccess success,
                                                     Failure failure) {
    fetchJsonDataWithURL(taskUrls().buildGameSignUpURLStringWithUid(uid, sid, bid, name, phone), kSignUpKind,
                         std::move(success), [failure](const NSErrorPtr& error) {
                             // Code 301 selects the text about a wrong name or phone number. Any
                             // other code, or a missing error, gets the general sign-up text.
                             bool badEntry = error && error->code == kBadNameOrPhoneStatus;
                             VLAlertView::showErrorHUD(badEntry ? kBadNameOrPhoneText : kSignUpFailedText);
                             if (failure)
                                 failure(error);
                         });
}

void VLHTTPMatchAndTaskModel::fetchTaskList(JsonSuccess success, Failure failure) {
    // Checked before the address is built, so no request goes out with an empty uid or sid. The
    // caller learns of it through failure, and success is not called.
    if (!loggedIn())
        return failUnsent(std::move(failure), notLoggedInError());
    auto& login = LoginManager::defaultManager();
    fetchList(taskUrls().buildGetTaskListURLString(login.getUID(), login.getSID(), 1), std::move(success),
              std::move(failure));
}

void VLHTTPMatchAndTaskModel::fetchCompletionTask(int64_t taskId, JsonSuccess success, Failure failure) {
    if (!loggedIn())
        return failUnsent(std::move(failure), notLoggedInError());
    auto& login = LoginManager::defaultManager();
    // Success receives the reply as delivered, not a "list" taken out of it.
    fetchJsonDataWithURL(taskUrls().buildCompleteTaskURLString(login.getUID(), login.getSID(), taskId),
                         kCompleteTaskKind, std::move(success), std::move(failure));
}

void VLHTTPMatchAndTaskModel::fetchCompletionTaskGetCoin(int64_t taskId, JsonSuccess success,
                                                         Failure failure) {
    if (!loggedIn())
        return failUnsent(std::move(failure), notLoggedInError());
    auto& login = LoginManager::defaultManager();
    // Claiming is a request separate from completing, with its own address and kind. Nothing here
    // checks that fetchCompletionTask ran first for the same taskId, so the caller has to keep
    // that order.
    fetchJsonDataWithURL(taskUrls().buildCompleteGetCoinURLString(login.getUID(), login.getSID(), taskId),
                         kClaimCoinKind, std::move(success), std::move(failure));
}
