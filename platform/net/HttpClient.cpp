#include "platform/net/HttpClient.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/TransferWorkers.h"

#include <curl/curl.h>

namespace platform {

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
        HttpResult result = CurlTransfer(transfer, request, std::move(options)).run();
        bool reportEnd = !result.error;
        DispatchQueue::main()->async(
            [this, request, result = std::move(result), completion = std::move(completion), reportEnd] {
                forget(request);
                // The flag is read again here: a cancel that came after the
                // transfer ended still silences the request.
                if (request->isCancelled())
                    return;
                if (auto target = request->progressDelegate(); target && reportEnd)
                    target->setProgress(1.0f);
                if (completion)
                    completion(result);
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

std::map<std::string, std::string> HttpClient::resolveMap() const {
    std::lock_guard lock(m_mutex);
    return m_resolve ? *m_resolve : std::map<std::string, std::string>();
}

NSError HttpClient::transportError(int curlCode) {
    return NSError::make(kTransportDomain, curlCode, curl_easy_strerror(static_cast<CURLcode>(curlCode)));
}

} // namespace platform
