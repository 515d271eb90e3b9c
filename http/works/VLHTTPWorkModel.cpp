/*
 * Turns each request about a single work into a URL from the shared URL builder and hands it, with
 * a kind number and both callbacks, to the base class's fetchJsonDataWithURL. The caller's uid and
 * sid are read while the URL is built, so a change of login affects the next call and not one
 * already made. deleteMyOpus alone checks for a login before sending. fetchOpusInfoWithId alone
 * reshapes the reply; the other methods pass success through unchanged.
 */
#include "http/works/VLHTTPWorkModel.h"

#include "base/account/LoginManager.h"
#include "http/urlutil/VLWorkUrlUtil.h"

namespace {

std::string workCallerUid() {
    return LoginManager::defaultManager().getUID();
}

std::string workCallerSid() {
    return LoginManager::defaultManager().getSID();
}

VLWorkUrlUtil& workUrls() {
    return VLWorkUrlUtil::defaultManager();
}

} // namespace

VLHTTPWorkModel& VLHTTPWorkModel::defaultModel() {
    // Allocated on first use and never deleted, so no destructor runs at exit and code running
    // late can still use the reference.
    static auto* model = new VLHTTPWorkModel;
    return *model;
}

void VLHTTPWorkModel::fetchOpusInfoWithId(const std::string& wid, OpusSuccess success, Failure failure) {
    fetchJsonDataWithURL(
        workUrls().buildGetOpusURLString(wid), kOpusInfoKind,
        [success](const std::optional<nlohmann::json>& reply) {
            // An empty callback is skipped, because calling an empty std::function throws. Without
            // a reply the callback gets nullptr and nothing is parsed.
            if (success)
                success(reply ? OpusInfo::opusInfoWithDictionary(*reply) : nullptr);
        },
        std::move(failure));
}

void VLHTTPWorkModel::fetchOpusIsExistWithId(const std::string& kid, JsonSuccess success, Failure failure) {
    // kListKind (1) is shared with the detail and comment list requests, so the kind alone does
    // not tell them apart.
    fetchJsonDataWithURL(workUrls().buildWorkOperateIsExistURLString(workCallerUid(), workCallerSid(), kid),
                         kListKind, std::move(success), std::move(failure));
}

void VLHTTPWorkModel::fetchOpusDetailInfoWithId(int64_t wid, JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(workUrls().buildGetOpusDetailInfoURLString(std::to_string(wid), workCallerUid()),
                         kListKind, std::move(success), std::move(failure));
}

void VLHTTPWorkModel::uploadPlaybackLogToServer(int64_t wid, JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(workUrls().buildSendPlaybackLogURLString(std::to_string(wid)), kPlaybackLogKind,
                         std::move(success), std::move(failure));
}

void VLHTTPWorkModel::deleteMyOpus(const std::string& wid, JsonSuccess success, Failure failure) {
    // Either half missing counts as no login: a uid with an empty sid fails here, before a URL is
    // built.
    if (workCallerUid().empty() || workCallerSid().empty())
        return failUnsent(std::move(failure), notLoggedInError());
    fetchJsonDataWithURL(
        workUrls().buildWorkOperateURLString(workCallerUid(), workCallerSid(), wid, 0, false),
        kDeleteOpusKind, std::move(success), std::move(failure));
}

void VLHTTPWorkModel::fetchCommentWithWidCount(int64_t wid, int64_t count, JsonSuccess success,
                                               Failure failure) {
    // The page stays at 1 and the size varies: a count of 20 ends the arguments with 1 and 20.
    fetchJsonDataWithURL(
        workUrls().buildListCommentURLString(workCallerUid(), workCallerSid(), std::to_string(wid), 1, count),
        kListKind, std::move(success), std::move(failure));
}

void VLHTTPWorkModel::fetchCommentWithWidPage(int64_t wid, int64_t page, JsonSuccess success,
                                              Failure failure) {
    // Here the page varies and the count is passed as 0: page 3 ends the arguments with 3 and 0.
    fetchJsonDataWithURL(
        workUrls().buildListCommentURLString(workCallerUid(), workCallerSid(), std::to_string(wid), page, 0),
        kListKind, std::move(success), std::move(failure));
}

void VLHTTPWorkModel::fetchBarrageCommentWithWid(int64_t wid, JsonSuccess success, Failure failure) {
    // Page and size are both fixed, at 1 and 100, so this method asks for no later page.
    fetchJsonDataWithURL(workUrls().buildBarrageCommentURLString(workCallerUid(), workCallerSid(),
                                                                 std::to_string(wid), 1, kBarrageCount),
                         kListKind, std::move(success), std::move(failure));
}

void VLHTTPWorkModel::deleteCommentWithID(int64_t commentId, JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(
        workUrls().buildDeleteCommentURLString(workCallerUid(), workCallerSid(), std::to_string(commentId)),
        kDeleteCommentKind, std::move(success), std::move(failure));
}

void VLHTTPWorkModel::addCommentWithID(int64_t wid, const std::string& content, JsonSuccess success,
                                       Failure failure) {
    fetchJsonDataWithURL(
        workUrls().buildAddCommentURLString(workCallerUid(), workCallerSid(), std::to_string(wid), content),
        kAddCommentKind, std::move(success), std::move(failure));
}

void VLHTTPWorkModel::replyCommentWithID(int64_t parentId, const std::string& content, JsonSuccess success,
                                         Failure failure) {
    // The parent comment's id stands where addCommentWithID passes the work's id; the work itself
    // is not named.
    fetchJsonDataWithURL(workUrls().buildReplyCommentURLString(workCallerUid(), workCallerSid(),
                                                               std::to_string(parentId), content),
                         kReplyCommentKind, std::move(success), std::move(failure));
}
