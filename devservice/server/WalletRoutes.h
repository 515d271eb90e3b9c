#pragma once

struct sqlite3;

namespace devservice {

class DevService;

// The wallet on the pay host (customer identifiers of purchases, remaining
// coins and shells, the exchange of shells) and the store's receipt
// verification on the TLS listener, which accepts each receipt once and
// credits the coins of its purchase. The wallets themselves are the gift
// routes' table.
class WalletRoutes {
public:
    static void install(DevService& service);
    static void seed(sqlite3* db);
};

} // namespace devservice
