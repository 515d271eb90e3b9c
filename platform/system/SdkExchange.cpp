/*
 * Hands picture data from the asking side to the receiving side within one process. One mutex
 * guards the map, and ids come from a separate atomic counter that needs no lock.
 */
#include "platform/system/SdkExchange.h"

#include <atomic>
#include <mutex>

namespace platform {

namespace {

std::mutex g_exchangeMutex;
std::map<std::string, SdkExchange::Parts> g_parts;
std::atomic<uint64_t> g_nextId{1};

} // namespace

// Gives "req1", then "req2" and so on. clear() leaves the counter alone, so an id is not handed
// out again afterwards.
std::string SdkExchange::newRequestId() {
    return "req" + std::to_string(g_nextId.fetch_add(1));
}

void SdkExchange::put(const std::string& requestId, Parts parts) {
    std::lock_guard lock(g_exchangeMutex);
    // A second put under the same id replaces the earlier parts rather than adding to them.
    g_parts[requestId] = std::move(parts);
}

SdkExchange::Parts SdkExchange::take(const std::string& requestId) {
    std::lock_guard lock(g_exchangeMutex);
    auto found = g_parts.find(requestId);
    if (found == g_parts.end())
        return {};
    // Moved out before the erase, which would destroy them; a second take under the id then finds
    // nothing.
    Parts parts = std::move(found->second);
    g_parts.erase(found);
    return parts;
}

void SdkExchange::clear() {
    std::lock_guard lock(g_exchangeMutex);
    g_parts.clear();
}

} // namespace platform
