#pragma once

#include <string>

struct sqlite3;

namespace devservice {

class DevService;

// The wallet on the pay host (customer identifiers of purchases, remaining
// coins and shells, the exchange of shells, the channel's payment page) and
// the store's receipt verification on the TLS listener, which credits each
// signed receipt once for its store order. The wallets themselves are the
// gift routes' table.
class WalletRoutes {
public:
    static void install(DevService& service);
    static void seed(sqlite3* db);
    // The store's signature of a receipt: lower-case hex HMAC-SHA256 under
    // the profile's "store_receipt_key" of the four values joined by newlines.
    static std::string receiptSignature(const std::string& key, const std::string& transactionId,
                                        const std::string& productId, const std::string& quantity,
                                        const std::string& purchaseDate);
};

} // namespace devservice
