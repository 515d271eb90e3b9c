#pragma once

#include <string>

struct sqlite3;

namespace devservice {

class DevService;

// The gift catalogues of the two settings (1 a work, 2 a live room) and the
// giving of gifts on the pay host, with the gift pictures on the image
// server. Giving takes the price times the count from the giver's coins and
// credits the receiver with the gift's coins, shells, wealth and popularity
// points times the count, in one transaction, and records the giving in the
// community's gifts table, from which the received-gift lists and the fan
// rankings read. A refused gift changes nothing: a count below 1 (209), a
// total beyond the giver's coins or beyond 64 bits (206), a free gift past
// its daily limit (210).
class GiftRoutes {
public:
    static void install(DevService& service);
    // The catalogues (a free gift with a daily limit in each) and the seeded wallets.
    static void seed(sqlite3* db);
    // A small PNG picture of one colour, made for each gift of the catalogue.
    static std::string giftPicture(int64_t giftId);
};

} // namespace devservice
