/*
 * Requests the wallet's figures with the current uid and sid, and carries a store receipt through
 * its verification. payFromAppStoreWithNum builds one set of form fields, posts it, lets
 * receiptAnswerError judge the reply text, runs one of the caller's blocks and then passes the
 * same fields to rechargeFeedbackWithCId. That method stores the report first, sends it once the
 * requests under way are answered or the patience has run out, and deletes the stored copy after
 * delivery. Two orders must hold: the caller's block before the report, and storing before
 * sending.
 */
#include "http/recharge/VLHTTPRechargeModel.h"

#include "base/Tools/VLLog.h"
#include "base/account/LoginManager.h"
#include "base/category/NSJSONSerialization.h"
#include "base/db/VLErrorLogDBManager.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/LogRedaction.h"
#include "platform/foundation/NSDate.h"
#include "platform/net/HttpClient.h"

#include <openssl/evp.h>

#include <limits>

namespace {

// Fallback for an answer that has no status. It must differ from 0, which receiptAnswerError reads
// as a credit.
constexpr int64_t kNoStatus = std::numeric_limits<int64_t>::min();

const VLRechargeUrlUtil& rechargeUrls() {
    return VLUrlUtilFactory::defaultRechargeUrlUtil();
}

// The store-pay address with the fields as its query.
std::string reportText(const VLParameters& params) {
    const auto& other = VLUrlUtilFactory::defaultOtherUrlUtil();
    // The result contains the session id and the whole receipt, which is why it passes through
    // redact before it is logged. rechargeFeedbackWithCId uses the same text as the content of its
    // report.
    return other.buildURLString(other.getAppStorePayHostURL(), params);
}

} // namespace

VLHTTPRechargeModel& VLHTTPRechargeModel::defaultModel() {
    // Created on the first call and never deleted, so the this pointer held by a pending
    // verification's callbacks stays valid until the process ends.
    static auto* model = new VLHTTPRechargeModel;
    return *model;
}

void VLHTTPRechargeModel::fetchRemainAsset(std::function<void(const nlohmann::json& msg)> success,
                                           Failure failure) {
    const auto& login = LoginManager::defaultManager();
    fetchJsonDataWithURL(
        rechargeUrls().buildGetRemainAssetURLString(login.getUID(), login.getSID()), kRemainAssetKind,
        [success = std::move(success)](const std::optional<nlohmann::json>& reply) {
            // A missing reply, a reply that is not an object and one without "msg" all give
            // success a null json value. The contains test has to come first, because operator[]
            // on a const json object must not be asked for an absent key.
            if (success)
                success(reply && reply->is_object() && reply->contains("msg") ? (*reply)["msg"] : nlohmann::json());
        },
        std::move(failure));
}

void VLHTTPRechargeModel::fetchExchangeQC(const std::string& shells, JsonSuccess success, Failure failure) {
    const auto& login = LoginManager::defaultManager();
    fetchJsonDataWithURL(rechargeUrls().buildGetExchangeQCURLString(login.getUID(), login.getSID(), shells), kExchangeKind,
                         std::move(success), std::move(failure));
}

void VLHTTPRechargeModel::fetchCustomerIDqcnubs(int64_t coins, int64_t yuan, int64_t payType, JsonSuccess success,
                                                Failure failure) {
    const auto& login = LoginManager::defaultManager();
    // payType is the caller's choice here, while verificationFields writes a fixed 112.
    fetchJsonDataWithURL(rechargeUrls().buildGetCustomerIDURLString(login.getUID(), login.getSID(), coins, yuan, payType),
                         0, std::move(success), std::move(failure));
}

std::string VLHTTPRechargeModel::receiptLines(const std::string& receiptData) {
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock also
    // writes a closing NUL, hence the extra 1. For 50 bytes that is 4 * 17 + 1 = 69.
    std::string text(4 * ((receiptData.size() + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                  reinterpret_cast<const unsigned char*>(receiptData.data()),
                                  static_cast<int>(receiptData.size()));
    // The returned length leaves out the NUL, so this cuts it off; 50 bytes leave 68 characters.
    text.resize(static_cast<size_t>(written));
    std::string lines;
    // The break goes between lines only, not after the last. 68 characters give 64, CR LF and 4;
    // exactly 64 characters give one line with no break, and an empty receipt gives an empty
    // string.
    for (size_t at = 0; at < text.size(); at += 64)
        lines += text.substr(at, 64) + (at + 64 < text.size() ? "\r\n" : "");
    return lines;
}

VLParameters VLHTTPRechargeModel::verificationFields(const std::string& num, const std::string& receiptData,
                                                     const std::string& transactionid,
                                                     const std::string& customerid) {
    const auto& login = LoginManager::defaultManager();
    // Login values are read at the moment of the call. The "112" repeats kStorePayType as text, so
    // the two must change together.
    return {{"userId", login.getUID()},     {"sessionId", login.getSID()},   {"userName", login.getNickName()},
            {"src", "iOSAppStore"},         {"service", "belto"},            {"payType", "112"},
            {"cash", num},                  {"customerid", customerid},      {"type", "ios"},
            {"quantity", "1"},              {"receipt-data", receiptLines(receiptData)},
            {"transaction_id", transactionid}};
}

void VLHTTPRechargeModel::payFromAppStoreWithNum(const std::string& num, const std::string& receiptData,
                                                 const std::string& transactionid, const std::string& customerid,
                                                 TextSuccess success, Failure failure) {
    const std::string address = VLUrlUtilFactory::defaultOtherUrlUtil().getAppStorePayHostURL();
    // Built once, so that the logged request, the posted form and the later report agree even if
    // the login changes before the reply arrives.
    const VLParameters params = verificationFields(num, receiptData, transactionid, customerid);
    // The session and the receipt are hidden: the log is no place for them.
    VLLOG("充值验证请求参数: %@", platform::LogRedaction::redact(reportText(params)));
    // The callbacks hold copies, since the reference parameters may be gone when the reply comes.
    // Both blocks are called without a test, and an empty std::function would throw, so the caller
    // must supply both.
    VLHTTPManager::defaultManager().PostRequest(
        address, params,
        [this, params, customerid, success, failure](const std::string& reply) {
            // A delivered reply can still be a refusal. It then takes the same path as a failed
            // request: failure first, then a report whose status is the error's domain.
            if (NSErrorPtr error = receiptAnswerError(reply)) {
                failure(error);
                rechargeFeedbackWithCId(customerid, params, error->domain.value_or(""));
                return;
            }
            // Runs before the report is made, so that requests the caller starts here, such as one
            // for the new balance, count among those the report waits for.
            success(reply);
            rechargeFeedbackWithCId(customerid, params, "200");
        },
        [this, params, customerid, failure](const NSErrorPtr& error) {
            failure(error);
            rechargeFeedbackWithCId(customerid, params, error ? error->domain.value_or("") : "");
        });
}

NSErrorPtr VLHTTPRechargeModel::receiptAnswerError(const std::string& reply) {
    auto parsed = NSJSONSerialization::ObjectWithString(reply);
    if (parsed.error)
        return parsed.error;
    // Only a status the pay server sent says what became of the receipt; an
    // answer without one confirms nothing, and the purchase waits for a retry.
    const nlohmann::json& answer = parsed.value.value_or(nlohmann::json());
    // Examples: {"status":0} returns no error, {"status":5,"desc":"x"} returns an error with code
    // 5 and domain "x", and {} returns the 3840 error.
    const int64_t status = integerOf(answer, "status", kNoStatus);
    if (status == kNoStatus)
        return NSError::make("NSJSONSerialization", 3840);
    if (status == 0)
        return std::nullopt;
    const std::string desc = stringOf(answer, "desc");
    // desc serves as the domain too, because the domain is what payFromAppStoreWithNum puts into
    // the report as its status.
    return NSError::make(desc, status, desc);
}

void VLHTTPRechargeModel::rechargeFeedbackWithCId(const std::string& cid, const VLParameters& params,
                                                  const std::string& status) {
    const std::string content = reportText(params);
    const NSDate outcomeTime;
    // The report is kept before it waits to be sent: a program that ends
    // meanwhile still has it at its next launch, which sends it then.
    VLErrorLogInfo log;
    log.cid = cid;
    log.content = content;
    log.status = status;
    log.isUploaded = 0;
    log.dateTime = NSDate::now();
    // The id is needed to delete this copy later. Without one the report is still sent, and the
    // delivery callback skips the deletion.
    const std::optional<int64_t> kept = VLErrorLogDBManager::defaultManager()->keepErrorLog(log);
    // The user waits for what the outcome's callers asked just now (the new
    // balance after a credit); the report waits until those are answered.
    platform::HttpClient::shared().afterRequestsUnderWay(kReportPatience, [cid, content, status, outcomeTime, kept] {
        VLHTTPFactory::defaultOtherModel().postErrorLogFeedbackWithCId(
            cid, outcomeTime, content, status,
            [kept](const std::string&) {
                VLLOG(" 充值反馈成功 ");
                // Delivered: the kept copy, with the session and the receipt in it, goes.
                if (kept)
                    VLErrorLogDBManager::defaultManager()->deleteErrorLogWithId(*kept);
            },
            // The kept copy waits for the next launch.
            [](const NSErrorPtr&) { VLLOG("充值反馈失败"); });
    });
}
