#include "platform/net/HttpClient.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/TransferWorkers.h"

#include <curl/curl.h>

namespace platform {

namespace {

// Runs its work when the delivery it belongs to is dropped without running:
// a main queue emptied before the answer was delivered (between tests).
class UnrunDelivery {
public:
    explicit UnrunDelivery(std::function<void()> dropped) : m_dropped(std::move(dropped)) {}
    UnrunDelivery(const UnrunDelivery&) = delete;
    UnrunDelivery& operator=(const UnrunDelivery&) = delete;
    ~UnrunDelivery() {
        if (!m_ran)
            m_dropped();
    }
    void ran() { m_ran = true; }

private:
    std::function<void()> m_dropped;
    bool m_ran = false;
};

} // namespace

HttpClient& HttpClient::shared() {
    static auto* client = new HttpClient;
    return *client;
}

HttpClient::HttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

std::shared_ptr<HttpRequest> HttpClient::start(HttpTransfer transfer, Completion completion) {
    auto request = std::make_shared<HttpRequest>();
    request->setProgressDelegate(transfer.progress);
    {
        std::lock_guard lock(m_mutex);
        m_operations.push_back(request);
    }
    CurlTransfer::Options options;
    {
        std::lock_guard lock(m_mutex);
        options = {m_caBundle, m_resolve, true};
    }
    TransferWorkers::shared().run([this, transfer = std::move(transfer), completion = std::move(completion),
                                   request, options = std::move(options)]() mutable {
        // The handle is freed after the answer is on its way to the main
        // queue: nobody waits for libcurl's tidying up.
        CurlTransfer curl(transfer, request, std::move(options));
        HttpResult result = curl.run();
        bool reportEnd = !result.error;
        // A delivery that never runs still takes the request off the list,
        // or it would stay under way for whoever waits on the list.
        auto delivery = std::make_shared<UnrunDelivery>([this, request] { forget(request); });
        DispatchQueue::main()->async(
            [this, request, result = std::move(result), completion = std::move(completion), reportEnd,
             delivery = std::move(delivery)] {
                delivery->ran();
                forget(request);
                // The flag is read again here: a cancel that came after the
                // transfer ended still silences the request.
                if (!request->isCancelled()) {
                    if (auto target = request->progressDelegate(); target && reportEnd)
                        target->setProgress(1.0f);
                    if (completion)
                        completion(result);
                }
                answered(request);
            });
        request->markFinished();
    });
    return request;
}

std::vector<std::shared_ptr<HttpRequest>> HttpClient::operations() const {
    std::lock_guard lock(m_mutex);
    return m_operations;
}

void HttpClient::forget(const std::shared_ptr<HttpRequest>& request) {
    std::lock_guard lock(m_mutex);
    std::erase(m_operations, request);
}

void HttpClient::afterRequestsUnderWay(double patience, std::function<void()> work) {
    auto waiter = std::make_shared<Waiter>();
    // A transfer that has ended is answered within the main queue's next turns.
    for (auto& request : operations())
        if (!request->isFinished())
            waiter->pending.push_back(std::move(request));
    waiter->work = std::move(work);
    if (waiter->pending.empty()) {
        runWaiter(waiter);
        return;
    }
    m_waiters.push_back(waiter);
    // A long download under way must not hold the work back for good.
    DispatchQueue::main()->after(patience, [this, weak = std::weak_ptr<Waiter>(waiter)] {
        if (auto late = weak.lock(); late && std::erase(m_waiters, late))
            runWaiter(late);
    });
}

void HttpClient::answered(const std::shared_ptr<HttpRequest>& request) {
    std::vector<std::shared_ptr<Waiter>> ready;
    std::erase_if(m_waiters, [&](const std::shared_ptr<Waiter>& waiter) {
        std::erase(waiter->pending, request);
        if (!waiter->pending.empty())
            return false;
        ready.push_back(waiter);
        return true;
    });
    // Run after the list is settled: work may start requests and wait again.
    for (const auto& waiter : ready)
        runWaiter(waiter);
}

void HttpClient::runWaiter(const std::shared_ptr<Waiter>& waiter) {
    auto work = std::move(waiter->work);
    waiter->pending.clear();
    if (work)
        work();
}

HttpResult HttpClient::perform(const HttpTransfer& transfer, const HttpRequest& request) {
    // The caller keeps the request alive for the whole call; the alias only lends it.
    std::shared_ptr<const HttpRequest> borrowed(std::shared_ptr<const HttpRequest>(), &request);
    CurlTransfer::Options options;
    {
        std::lock_guard lock(m_mutex);
        options = {m_caBundle, m_resolve, false};
    }
    return CurlTransfer(transfer, borrowed, std::move(options)).run();
}

void HttpClient::setCaBundle(std::string path) {
    std::lock_guard lock(m_mutex);
    if (m_caBundle != path)
        m_caBundle = std::move(path);
}

std::string HttpClient::caBundle() const {
    std::lock_guard lock(m_mutex);
    return m_caBundle;
}

void HttpClient::setResolveMap(const std::map<std::string, std::string>& hostToAddress) {
    std::lock_guard lock(m_mutex);
    // Every request sets the profile's map again; an equal one is kept as it is.
    if (!m_resolve || *m_resolve != hostToAddress)
        m_resolve = std::make_shared<const std::map<std::string, std::string>>(hostToAddress);
}

void HttpClient::setSharedResolveMap(
    std::shared_ptr<const std::map<std::string, std::string>> hostToAddress) {
    std::lock_guard lock(m_mutex);
    if (m_resolve != hostToAddress)
        m_resolve = std::move(hostToAddress);
}

std::map<std::string, std::string> HttpClient::resolveMap() const {
    std::lock_guard lock(m_mutex);
    return m_resolve ? *m_resolve : std::map<std::string, std::string>();
}

NSError HttpClient::transportError(int curlCode) {
    return NSError::make(kTransportDomain, curlCode, curl_easy_strerror(static_cast<CURLcode>(curlCode)));
}

} // namespace platform
