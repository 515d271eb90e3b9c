#pragma once

#include "platform/foundation/NSError.h"
#include "platform/net/HttpRequest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class WBHttpRequest;

class WBHttpRequestDelegate {
public:
    virtual ~WBHttpRequestDelegate() = default;
    virtual void didReceiveResponse(WBHttpRequest&, long /*status*/) {}
    virtual void didFailWithError(WBHttpRequest&, const NSError&) {}
    virtual void didFinishLoadingWithResult(WBHttpRequest&, const std::string&) {}
    virtual void didFinishLoadingWithDataResult(WBHttpRequest&, const std::vector<uint8_t>&) {}
};

// One call of Weibo's open API over HTTPS with an access token. A transport
// error or an HTTP status of 400 or more is a failed call; any other reply
// finishes with its text. The delegate hears it on the main thread.
class WBHttpRequest {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    static std::shared_ptr<WBHttpRequest>
    requestWithAccessToken(const std::string& accessToken, const std::string& url,
                           const std::string& httpMethod, const Parameters& params,
                           std::weak_ptr<WBHttpRequestDelegate> delegate, const std::string& tag);

    const std::string& tag() const { return m_tag; }
    const std::string& url() const { return m_url; }
    // Stops the call; the delegate hears nothing more.
    void disconnect();

private:
    void finish(long status, const std::string& body, const NSErrorPtr& error);

    std::string m_url;
    std::string m_tag;
    std::weak_ptr<WBHttpRequestDelegate> m_delegate;
    std::shared_ptr<HttpRequest> m_transfer;
};

} // namespace platform
