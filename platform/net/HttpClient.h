#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpTransfer.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// Runs HTTP transfers on libcurl, one easy handle per transfer on the pool of
// TransferWorkers, and answers on the main queue. Connections are never
// reused, compressed replies are accepted, TLS peers and host names are
// always verified, and the host-to-address map is applied to every connection.
class HttpClient {
public:
    using Completion = std::function<void(const HttpResult&)>;

    static HttpClient& shared();

    // Starts the transfer and returns at once. completion runs on the main
    // queue, unless the request was cancelled by then.
    std::shared_ptr<HttpRequest> start(HttpTransfer transfer, Completion completion);

    // The requests started and not yet delivered on the main queue (cancelled
    // ones included until then), oldest first: what signing out cancels.
    std::vector<std::shared_ptr<HttpRequest>> operations() const;

    // Runs the transfer on the calling thread and returns its result; the
    // progress delegate is not used. For workers that are already off the main thread.
    HttpResult perform(const HttpTransfer& transfer, const HttpRequest& request);

    // The PEM bundle of trusted CAs; empty for the system's bundle.
    void setCaBundle(std::string path);
    std::string caBundle() const;
    // Host names that connect to a given address instead of being looked up.
    void setResolveMap(const std::map<std::string, std::string>& hostToAddress);
    std::map<std::string, std::string> resolveMap() const;

    // The domain of every transport error: no answer, or one cut short.
    static constexpr const char* kTransportDomain = "HttpClient";
    static NSError transportError(int curlCode);

private:
    HttpClient();
    void forget(const std::shared_ptr<HttpRequest>& request);

    mutable std::mutex m_mutex;
    std::string m_caBundle;
    // Shared with the transfers under way; replaced, never changed in place.
    std::shared_ptr<const std::map<std::string, std::string>> m_resolve;
    std::vector<std::shared_ptr<HttpRequest>> m_operations;
};

} // namespace platform
