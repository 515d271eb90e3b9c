#pragma once

#include <cstdint>
#include <string>

// One payment asked of the store: a product, a quantity, and an opaque text
// of the app's that comes back with the transaction.
struct SKPayment {
    std::string productIdentifier;
    int64_t quantity = 1;
    std::string applicationUsername;

    static SKPayment paymentWithProduct(const struct SKProduct& product);
};
