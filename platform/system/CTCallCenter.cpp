/*
 * Hands a call event to the handler of each call centre still alive. Centres enter a shared
 * registry of weak pointers when created, and delivery first gathers strong ones, then calls the
 * handlers on the sender's thread. The registry and each handler have their own mutex, and neither
 * is held while a handler runs.
 */
#include "platform/system/CTCallCenter.h"

#include <algorithm>
#include <vector>

const char* const CTCallStateDialing = "CTCallStateDialing";
const char* const CTCallStateIncoming = "CTCallStateIncoming";
const char* const CTCallStateConnected = "CTCallStateConnected";
const char* const CTCallStateDisconnected = "CTCallStateDisconnected";

namespace {

// The centres alive, so an event reaches each of them as the service's
// events reach every app that watches calls.
struct Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<CTCallCenter>> centres;
};

Registry& registry() {
    static auto* shared = new Registry(); // outlives centres made by statics
    return *shared;
}

} // namespace

std::shared_ptr<CTCallCenter> CTCallCenter::create() {
    std::shared_ptr<CTCallCenter> centre(new CTCallCenter());
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Centres leave the registry here, not in their destructor, so dead entries stay until the
    // next creation.
    std::erase_if(r.centres, [](const auto& weak) { return weak.expired(); });
    r.centres.push_back(centre);
    return centre;
}

CTCallCenter::~CTCallCenter() = default;

void CTCallCenter::setCallEventHandler(CallEventHandler handler) {
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

void CTCallCenter::deliver(const CTCall& call) {
    // The copy lets a handler replace itself without locking m_mutex twice.
    CallEventHandler handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_handler;
    }
    if (handler)
        handler(call);
}

void CTCallCenter::deliverCallEventForTesting(const CTCall& call) {
    std::vector<std::shared_ptr<CTCallCenter>> alive;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        for (const auto& weak : r.centres)
            if (auto centre = weak.lock())
                alive.push_back(centre);
    }
    for (const auto& centre : alive)
        centre->deliver(call);
}
