/*
 * Builds the URL for each request with the URL utilities and sends it by one of two roads. Most
 * requests go through the base model's fetchJsonDataWithURL with a message kind; the form POSTs go
 * straight to VLHTTPManager and hand back the reply as plain text. Account requests read the user
 * and session IDs from LoginManager at the moment of the call. Requests refused for a missing
 * login or value go to failUnsent. Two static functions return closures through which lower layers
 * reach the shared model.
 */
#include "http/VLHTTPOtherModel.h"

#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/base64/VLBase64.h"
#include "base/category/NSStringExtended.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/DispatchQueue.h"

#include <cmath>

namespace {

VLOtherUrlUtil& urls() {
    return VLUrlUtilFactory::defaultOtherUrlUtil();
}

// Adapts the model's failure block for calls made directly on the manager. The check inside is
// needed because the wrapper itself is never empty, and calling an empty std::function throws.
VLHTTPManager::Failure passOn(VLHTTPBaseModel::Failure failure) {
    return [failure](const NSErrorPtr& error) {
        if (failure)
            failure(error);
    };
}

} // namespace

// Never deleted, so closures that call defaultModel() late, even during exit, still find it.
VLHTTPOtherModel& VLHTTPOtherModel::defaultModel() {
    static auto* model = new VLHTTPOtherModel;
    return *model;
}

void VLHTTPOtherModel::fetchLoadImageWithType(int64_t type, JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(urls().buildLoadImageURLStringWithType(type), kQuietKind, std::move(success),
                         std::move(failure));
}

void VLHTTPOtherModel::fetchRadomWork(JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(urls().buildRadomWork(), kQuietKind, std::move(success), std::move(failure));
}

void VLHTTPOtherModel::fetchShareDoc(JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(urls().buildGetShareDocURLString(), kQuietKind, std::move(success),
                         std::move(failure));
}

// Makes no login check of its own: the IDs go out as LoginManager holds them.
void VLHTTPOtherModel::fetchCheckNewYearReward(JsonSuccess success, Failure failure) {
    auto& login = LoginManager::defaultManager();
    fetchJsonDataWithURL(urls().buildCheckNewYearRewardURLString(login.getUID(), login.getSID()), kQuietKind,
                         std::move(success), std::move(failure));
}

void VLHTTPOtherModel::fetchRedEnvelopes(JsonSuccess success, Failure failure) {
    auto& login = LoginManager::defaultManager();
    // Checked before the URL is built, so no request leaves with the IDs of a missing login.
    if (!login.isLogin())
        return failUnsent(std::move(failure), notLoggedInError());
    fetchJsonDataWithURL(urls().buildGetRedEnvelopes(login.getUID(), login.getSID()), kQuietKind,
                         std::move(success), std::move(failure));
}

void VLHTTPOtherModel::fetchFeedBackNewWithID(const std::string& tid, int64_t type, int64_t sort,
                                              JsonSuccess success, Failure failure) {
    auto& login = LoginManager::defaultManager();
    fetchJsonDataWithURL(urls().buildFeedBackNewWithUID(login.getUID(), login.getSID(), tid, type, sort),
                         kReportKind, std::move(success), std::move(failure));
}

// The map is copied into the parameter list in key order. Since the base model's JSON road is not
// used, no message kind applies here.
void VLHTTPOtherModel::fetchFeedBackWithDictionary(const std::map<std::string, std::string>& form,
                                                   TextSuccess success, Failure failure) {
    VLParameters fields(form.begin(), form.end());
    VLHTTPManager::defaultManager().PostRequest(urls().buildFeedBackURLString(), fields, std::move(success),
                                                passOn(std::move(failure)));
}

// The url argument is the address being reported, not the one fetched; the builder wraps it into
// the collector's URL.
void VLHTTPOtherModel::fetchLoginErrorBackWithUrlString(const std::string& url, JsonSuccess success,
                                                        Failure failure) {
    fetchJsonDataWithURL(urls().buildLoginErrorBackWithUrlString(url), kReportKind, std::move(success),
                         std::move(failure));
}

void VLHTTPOtherModel::fetchErrorLogFeedbackWithCId(const std::optional<std::string>& cid,
                                                    const std::optional<NSDate>& time,
                                                    const std::optional<std::string>& content,
                                                    const std::optional<std::string>& status,
                                                    JsonSuccess success, Failure failure) {
    // Only absent values are refused; an empty string counts as given and is sent.
    if (!cid || !time || !content || !status)
        return failUnsent(std::move(failure), missingValueError());
    std::string url =
        urls().buildErrorLogFeedBackWithCId(*cid, millisecondsSince1970(*time), *content, *status);
    fetchJsonDataWithURL(url, kReportKind, std::move(success), std::move(failure));
}

// The key is computed from the raw cid, not from the escaped text sent beside it. Time and key are
// sent without the extra escaping.
void VLHTTPOtherModel::postErrorLogFeedbackWithCId(const std::optional<std::string>& cid,
                                                   const std::optional<NSDate>& time,
                                                   const std::optional<std::string>& content,
                                                   const std::optional<std::string>& status,
                                                   TextSuccess success, Failure failure) {
    if (!cid || !time || !content || !status)
        return failUnsent(std::move(failure), missingValueError());
    // The pay server reads these fields escaped once more than the form
    // itself escapes them, as the GET form carries them.
    VLParameters fields = {
        {"cid", stringEncode(*cid)},
        {"time", std::to_string(millisecondsSince1970(*time))},
        {"posturl", stringEncode(*content)},
        {"status", stringEncode(*status)},
        {"key", VLOtherUrlUtil::errorLogKey(*cid)},
    };
    VLHTTPManager::defaultManager().PostRequest(VLOtherUrlUtil::getBeltoPayHostURL() + "/pay/upcid.htm",
                                                fields, std::move(success), passOn(std::move(failure)));
}

// Calls done with a JSON object on success and with nullopt on failure, so the login manager can
// tell an empty answer from none. The model is looked up when the query runs, not when the closure
// is made.
LoginManager::RemainAssetFetcher VLHTTPOtherModel::remainAssetFetcher() {
    return [](const std::string& uid, const std::string& sid, auto done) {
        const std::string url = VLUrlUtilFactory::defaultRechargeUrlUtil().buildGetRemainAssetURLString(uid, sid);
        // A success without data still counts as an answer: both balances read as 0.
        defaultModel().fetchJsonDataWithURL(
            url, kBalanceKind,
            [done](const std::optional<nlohmann::json>& reply) { done(reply.value_or(nlohmann::json::object())); },
            [done](const NSErrorPtr&) { done(std::nullopt); });
    };
}

// Turns a kept report into a POST and reduces the outcome to one of two calls without arguments.
VLErrorLogManager::FeedbackSender VLHTTPOtherModel::errorLogFeedbackSender() {
    return [](const VLErrorLogInfo& log, std::function<void()> success, std::function<void()> failure) {
        std::optional<NSDate> time;
        // A report without a date leaves time empty; postErrorLogFeedbackWithCId then refuses it
        // and the failure block is called.
        if (log.dateTime)
            time = NSDate::dateWithTimeIntervalSince1970(*log.dateTime);
        // The manager reads its reports on a worker; the request road's
        // shared state belongs to the main queue, so the request starts there.
        DispatchQueue::main()->async([log, time, success, failure] {
            // Any reply text the manager passes on counts as delivered; its content is not
            // examined.
            defaultModel().postErrorLogFeedbackWithCId(
                log.cid, time, log.content, log.status, [success](const std::string&) { success(); },
                [failure](const NSErrorPtr&) { failure(); });
        });
    };
}

// The reply is Base64 text. The returned handle allows cancelling, and a cancelled request leaves
// VLConfig as it was.
VLRequest VLHTTPOtherModel::fetchConfigInfo(TextSuccess success, Failure failure) {
    return fetchStringDataUsePostWithURL(
        urls().buildGetConfigInfoURLString(),
        [success](const std::string& reply) {
            std::string text = VLBase64::Base64Decode(reply);
            // Parsed before success is called, so the caller already sees the new settings, and
            // parsed even when no success block was given.
            VLConfig::parseConfigWithString(text);
            if (success)
                success(text);
        },
        std::move(failure));
}

// Rounds down, not towards zero: 1.2345 seconds give 1234, and half a millisecond before 1970
// gives -1 where a plain cast would give 0.
int64_t VLHTTPOtherModel::millisecondsSince1970(const NSDate& date) {
    return static_cast<int64_t>(std::floor(date.timeIntervalSince1970() * 1000.0));
}
