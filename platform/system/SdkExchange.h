#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {

// What a request carries that is too big for its URL (pictures), kept in
// the process under the request's id until the platform's app takes it.
// Any thread.
class SdkExchange {
public:
    using Parts = std::map<std::string, std::vector<uint8_t>>;

    // A fresh id for the next request.
    static std::string newRequestId();
    static void put(const std::string& requestId, Parts parts);
    // The parts left under the id, removed; empty when there are none.
    static Parts take(const std::string& requestId);
    static void clear();
};

} // namespace platform
