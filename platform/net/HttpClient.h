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

    // Runs work on the main queue once every transfer under way at this call
    // has been answered (its completion run, or dropped when cancelled), and
    // after patience seconds on the main run loop's clock at the latest, so
    // that a report nobody waits for does not compete with the answers someone
    // is waiting for. With nothing under way, work runs at once. Main thread.
    void afterRequestsUnderWay(double patience, std::function<void()> work);

    // Runs the transfer on the calling thread and returns its result; the
    // progress delegate is not used. For workers that are already off the main thread.
    HttpResult perform(const HttpTransfer& transfer, const HttpRequest& request);

    // The PEM bundle of trusted CAs; empty for the system's bundle.
    void setCaBundle(std::string path);
    std::string caBundle() const;
    // Host names that connect to a given address instead of being looked up.
    void setResolveMap(const std::map<std::string, std::string>& hostToAddress);
    // The same for a map that never changes (a profile's), kept as it is
    // given: setting it again on every request costs no comparison.
    void setSharedResolveMap(std::shared_ptr<const std::map<std::string, std::string>> hostToAddress);
    std::map<std::string, std::string> resolveMap() const;

    // The domain of every transport error: no answer, or one cut short.
    static constexpr const char* kTransportDomain = "HttpClient";
    static NSError transportError(int curlCode);

private:
    HttpClient();
    void forget(const std::shared_ptr<HttpRequest>& request);
    // Work waiting for the requests that were under way when it was given.
    struct Waiter {
        std::vector<std::shared_ptr<HttpRequest>> pending;
        std::function<void()> work;
    };
    // The request was answered: runs the waiters it was the last one of.
    void answered(const std::shared_ptr<HttpRequest>& request);
    void runWaiter(const std::shared_ptr<Waiter>& waiter);

    mutable std::mutex m_mutex;
    std::string m_caBundle;
    // Shared with the transfers under way; replaced, never changed in place.
    std::shared_ptr<const std::map<std::string, std::string>> m_resolve;
    std::vector<std::shared_ptr<HttpRequest>> m_operations;
    // Main thread only.
    std::vector<std::shared_ptr<Waiter>> m_waiters;
};

} // namespace platform
