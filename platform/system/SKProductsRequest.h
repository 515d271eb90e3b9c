/*
 * Declares a products request, its response and the delegate that hears the outcome. A caller
 * makes the request through the factory, sets the delegate and then calls start(); the outcome is
 * either a response or an error.
 */
#pragma once

#include "platform/foundation/NSError.h"
#include "platform/system/SKProduct.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class SKProductsRequest;

// One response can fill both lists, so a request with some unknown identifiers still counts as
// answered.
struct SKProductsResponse {
    std::vector<SKProduct> products;
    std::vector<std::string> invalidProductIdentifiers;
};

class SKProductsRequestDelegate {
public:
    virtual ~SKProductsRequestDelegate() = default;
    virtual void productsRequestDidReceiveResponse(SKProductsRequest& request,
                                                   const SKProductsResponse& response) = 0;
    // Does nothing by default, so a delegate that does not override it gets no word of a failure.
    virtual void requestDidFailWithError(SKProductsRequest&, const NSError&) {}
};

// Asks the store about product identifiers; the answer reaches the delegate
// on the main loop. A cancelled request answers nothing. Main thread.
class SKProductsRequest : public std::enable_shared_from_this<SKProductsRequest> {
public:
    // The only way to make a request: start() calls shared_from_this(), which needs an object
    // already owned by a shared_ptr.
    static std::shared_ptr<SKProductsRequest> initWithProductIdentifiers(std::set<std::string> identifiers);

    // Held weakly, so the caller keeps the delegate alive. It is read when the answer is due, so
    // one set after start() but before that still hears it.
    void setDelegate(std::weak_ptr<SKProductsRequestDelegate> delegate) { m_delegate = std::move(delegate); }
    void start();
    void cancel();

    const std::set<std::string>& productIdentifiers() const { return m_identifiers; }

private:
    explicit SKProductsRequest(std::set<std::string> identifiers) : m_identifiers(std::move(identifiers)) {}

    std::set<std::string> m_identifiers;
    std::weak_ptr<SKProductsRequestDelegate> m_delegate;
    bool m_cancelled = false;
};
