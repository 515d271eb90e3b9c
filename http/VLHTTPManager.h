#pragma once

#include "http/VLHTTPSigner.h"
#include "http/urlutil/VLOtherUrlUtil.h"
#include "platform/foundation/NSError.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpTransfer.h"
#include "platform/net/Reachability.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

using VLRequest = std::shared_ptr<platform::HttpRequest>;
using VLProgressDelegate = std::weak_ptr<platform::HttpProgressDelegate>;

// Every HTTP transfer of the client. Adds the common items and the signature
// for the production API and pay hosts, picks the time-outs, runs the
// transfer off the main thread and answers on the main queue, in the order
// transfers end. Success and failure are each called at most once; a
// cancelled request calls neither. The reply is not judged here.
class VLHTTPManager {
public:
    // The reply text, or the body of an in-memory download (empty for a file download).
    using Success = std::function<void(const std::string& reply)>;
    using Failure = std::function<void(const NSErrorPtr& error)>;

    static constexpr int64_t kEmptyUrlCode = 999;
    static constexpr int64_t kBadReplyCode = 1402;

    static VLHTTPManager& defaultManager();

    VLRequest GetRequest(const std::string& url, Success success, Failure failure);
    VLRequest GetRequest(const std::string& url, const VLParameters& parameters, Success success,
                         Failure failure);
    VLRequest PostRequest(const std::string& url, const VLParameters& parameters, Success success,
                          Failure failure);
    VLRequest GetRequestUploadFile(const std::string& url, const std::string& filePath,
                                   VLProgressDelegate progress, Success success, Failure failure);
    VLRequest GetRequestDownloadFile(const std::string& url, const std::string& filePath,
                                     VLProgressDelegate progress, Success success, Failure failure);
    // The data as Base64 in one multipart field "file"; no common items, no
    // signature, no cancel. Success gets the reply text whatever its status.
    bool GetRequestUploadFile(const std::string& url, const std::string& fileData, Success success,
                              Failure failure);

    // The routine behind the first five forms. Returns null when the URL is empty.
    VLRequest NetWorkRequst(const std::string& url, const std::string& method, const VLParameters& parameters,
                            const std::string& uploadPath, const std::string& downloadPath,
                            bool responseDataISString, VLProgressDelegate progress, Success success,
                            Failure failure);

    void cancelRequest(const VLRequest& request);
    int getCurrentReachabilityStatus();
    std::vector<std::string> addCommonParams(std::optional<std::string_view> query);

    // The URL as it is sent: valid, and signed where its host demands it.
    std::string finalUrl(const std::string& requestUrl, const std::string& method,
                         const VLParameters& parameters);

    // Seconds since 1970 for the "time" item, and the device's identity.
    void setClock(std::function<int64_t()> clock);
    void setDeviceIdentityProvider(std::function<VLDeviceIdentity()> provider);
    void setInterfaceLister(platform::Reachability::InterfaceLister lister);
    // Connect and inactivity time-outs (seconds) of ordinary and of heartbeat requests.
    void setTimeoutsForTesting(long normal, long heartbeat);
    void resetForTesting();
    // Points the HTTP client and the stream demuxer at the current profile's
    // host map and CA bundle; every request does it again, the app's start first.
    void applyProfile();

private:
    VLHTTPManager();
    platform::HttpTransfer makeTransfer(const std::string& url, const std::string& method,
                                        const VLParameters& parameters, const std::string& uploadPath,
                                        const std::string& downloadPath, VLProgressDelegate progress);
    std::string signIfNeeded(const std::string& url, const std::string& method,
                             const VLParameters& parameters);

    mutable std::mutex m_mutex;
    std::function<int64_t()> m_clock;
    std::function<VLDeviceIdentity()> m_identity;
    platform::Reachability::InterfaceLister m_interfaces;
    long m_timeout = 30;
    long m_heartbeatTimeout = 5;
};
