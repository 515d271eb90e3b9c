// The store's persisted queue read back from any file: a transaction comes
// out only with an identifier and a known state, and it reads back the same
// once written again.
#include "platform/system/StoreSimulator.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto transaction = platform::StoreSimulator::parseQueued(text);
    if (!transaction)
        return 0;
    if (transaction->transactionIdentifier.empty())
        std::abort();
    auto again = platform::StoreSimulator::parseQueued(platform::StoreSimulator::serialise(*transaction));
    if (!again || again->transactionIdentifier != transaction->transactionIdentifier ||
        again->transactionState != transaction->transactionState ||
        again->payment.productIdentifier != transaction->payment.productIdentifier ||
        again->transactionReceipt != transaction->transactionReceipt)
        std::abort();
    return 0;
}
