#pragma once

#include "platform/foundation/NSError.h"
#include "platform/system/SKPayment.h"

#include <string>

enum class SKPaymentTransactionState { Purchasing = 0, Purchased = 1, Failed = 2, Restored = 3 };

// The store's error codes a failed transaction carries.
constexpr int64_t SKErrorUnknown = 0;
constexpr int64_t SKErrorPaymentCancelled = 2;

// A payment on its way through the store. The receipt is set once the
// transaction is purchased; the error once it failed.
struct SKPaymentTransaction {
    SKPaymentTransactionState transactionState = SKPaymentTransactionState::Purchasing;
    std::string transactionIdentifier;
    SKPayment payment;
    std::string transactionReceipt;
    NSErrorPtr error;
    // Seconds since 1970.
    double transactionDate = 0;
};
