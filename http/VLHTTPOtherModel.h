#pragma once

#include "base/Tools/VLErrorLogManager.h"
#include "base/account/LoginManager.h"
#include "http/VLHTTPBaseModel.h"
#include "platform/foundation/NSDate.h"

#include <map>
#include <optional>
#include <string>

// The requests that belong to no domain, and the shared model on which
// screens fetch the URLs their builders made.
class VLHTTPOtherModel : public VLHTTPBaseModel {
public:
    static constexpr int kReportKind = 41;
    static constexpr int kQuietKind = 91;
    static constexpr int kBalanceKind = 1;

    static VLHTTPOtherModel& defaultModel();

    void fetchLoadImageWithType(int64_t type, JsonSuccess success, Failure failure);
    void fetchRadomWork(JsonSuccess success, Failure failure);
    void fetchShareDoc(JsonSuccess success, Failure failure);
    void fetchCheckNewYearReward(JsonSuccess success, Failure failure);
    // Sends nothing and fails with the not-logged-in error while nobody is logged in.
    void fetchRedEnvelopes(JsonSuccess success, Failure failure);
    // Reports the target (a work, a comment, a user) with the report key.
    void fetchFeedBackNewWithID(const std::string& tid, int64_t type, int64_t sort, JsonSuccess success,
                                Failure failure);
    // POSTs the form to the feedback collector; the reply is not judged.
    void fetchFeedBackWithDictionary(const std::map<std::string, std::string>& form, TextSuccess success,
                                     Failure failure);
    // Reports a URL that met an expired login to the log collector.
    void fetchLoginErrorBackWithUrlString(const std::string& url, JsonSuccess success, Failure failure);

    // A recharge report to the pay server, as a GET or as a POST form. Both
    // send nothing and fail with the empty-address error unless every field
    // is given; the POST reply reaches success as text, whatever status it holds.
    void fetchErrorLogFeedbackWithCId(const std::optional<std::string>& cid,
                                      const std::optional<NSDate>& time,
                                      const std::optional<std::string>& content,
                                      const std::optional<std::string>& status, JsonSuccess success,
                                      Failure failure);
    void postErrorLogFeedbackWithCId(const std::optional<std::string>& cid, const std::optional<NSDate>& time,
                                     const std::optional<std::string>& content,
                                     const std::optional<std::string>& status, TextSuccess success,
                                     Failure failure);

    // Fetches the service's configuration, parses it into VLConfig (which
    // switches the test hosts) and hands success the configuration text. An
    // empty reply calls neither block.
    VLRequest fetchConfigInfo(TextSuccess success, Failure failure);

    // The requests the layers below cannot reach on their own, installed at
    // start: the login manager's balance query, and the delivery of a kept
    // recharge report for the error-log manager.
    static LoginManager::RemainAssetFetcher remainAssetFetcher();
    static VLErrorLogManager::FeedbackSender errorLogFeedbackSender();

    // Whole milliseconds since 1970, as the pay server counts time.
    static int64_t millisecondsSince1970(const NSDate& date);
};
