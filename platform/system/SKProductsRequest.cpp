/*
 * Asks the simulated store about a set of products and answers the delegate from a block on the
 * main queue. The request and its delegate are looked up only when that block runs, so either may
 * be gone by then, and the call ends silently.
 */
#include "platform/system/SKProductsRequest.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/system/StoreSimulator.h"

std::shared_ptr<SKProductsRequest>
SKProductsRequest::initWithProductIdentifiers(std::set<std::string> identifiers) {
    return std::shared_ptr<SKProductsRequest>(new SKProductsRequest(std::move(identifiers)));
}

void SKProductsRequest::start() {
    // The block does not keep the request alive: the caller must hold it until the answer arrives.
    std::weak_ptr<SKProductsRequest> weak = shared_from_this();
    DispatchQueue::main()->async([weak] {
        auto request = weak.lock();
        if (!request || request->m_cancelled)
            return;
        auto delegate = request->m_delegate.lock();
        if (!delegate)
            return;
        const auto& store = platform::StoreSimulator::shared();
        if (store.productRequestsFail()) {
            delegate->requestDidFailWithError(*request, NSError::make("SKErrorDomain", 0, "无法连接到商店"));
            return;
        }
        SKProductsResponse response;
        // Products come back as the result, while the second argument is filled in place with the
        // identifiers that have none.
        response.products = store.answerProducts(request->m_identifiers, response.invalidProductIdentifiers);
        delegate->productsRequestDidReceiveResponse(*request, response);
    });
}

void SKProductsRequest::cancel() {
    // The flag stops a block that is already queued. It is not set back, so a cancelled request
    // cannot be started again.
    m_cancelled = true;
    m_delegate.reset();
}
