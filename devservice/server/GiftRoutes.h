#pragma once

#include <string>

struct sqlite3;

namespace devservice {

class DevService;

// The gift catalogue and the giving of gifts on the pay host, with the gift
// pictures on the image server. Giving moves coins from the giver's wallet
// to the receiver's wealth and popularity points, in one transaction; a
// refused gift changes nothing.
class GiftRoutes {
public:
    static void install(DevService& service);
    // The catalogue (a free gift with a daily count among them) and the seeded wallets.
    static void seed(sqlite3* db);
    // A small PNG picture of one colour, made for each gift of the catalogue.
    static std::string giftPicture(int64_t giftId);
};

} // namespace devservice
