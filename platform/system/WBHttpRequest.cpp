/*
 * Sends one HTTP request and reports the outcome to a weakly held delegate. The parameters travel
 * as a form for POST and in the query otherwise; finish() then turns the result into delegate
 * calls.
 */
#include "platform/system/WBHttpRequest.h"

#include "platform/foundation/PercentEscapes.h"
#include "platform/net/HttpClient.h"

namespace platform {

std::shared_ptr<WBHttpRequest>
WBHttpRequest::requestWithAccessToken(const std::string& accessToken, const std::string& url,
                                      const std::string& httpMethod, const Parameters& params,
                                      std::weak_ptr<WBHttpRequestDelegate> delegate, const std::string& tag) {
    auto request = std::make_shared<WBHttpRequest>();
    request->m_url = url;
    request->m_tag = tag;
    request->m_delegate = std::move(delegate);
    HttpFields fields;
    if (!accessToken.empty())
        fields.emplace_back("access_token", accessToken);
    fields.insert(fields.end(), params.begin(), params.end());
    HttpTransfer transfer(url);
    if (httpMethod == "POST") {
        transfer.method = "POST";
        transfer.body = HttpTransfer::Body::Form;
        transfer.formFields = std::move(fields);
    } else if (!fields.empty()) {
        // A url that already has a query is extended: "a?x=1" gains "&y=2", while "a" gains
        // "?y=2".
        transfer.url += (url.find('?') == std::string::npos ? "?" : "&") + PercentEscapes::buildQuery(fields);
    }
    // The call keeps itself alive until it has been answered.
    request->m_transfer =
        HttpClient::shared().start(std::move(transfer), [request](const HttpResult& result) {
            request->finish(result.response.status, result.response.body, result.error);
        });
    return request;
}

void WBHttpRequest::disconnect() {
    if (m_transfer)
        m_transfer->cancel();
    // Dropping the delegate keeps finish() silent even if the callback still runs after the
    // cancel.
    m_delegate.reset();
}

void WBHttpRequest::finish(long status, const std::string& body, const NSErrorPtr& error) {
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    // A transfer error is reported alone, without a status. A 404 gives didReceiveResponse first
    // and then didFailWithError, with the status as code and the body as text.
    if (error) {
        delegate->didFailWithError(*this, *error);
        return;
    }
    delegate->didReceiveResponse(*this, status);
    if (status >= 400) {
        delegate->didFailWithError(*this, NSError::make("WeiboSDKErrorDomain", status, body));
        return;
    }
    delegate->didFinishLoadingWithResult(*this, body);
}

} // namespace platform
