/*
 * Keeps at most one load for each pair of view address and slot, in a map shared by the whole
 * process. A caller cancels the pair, starts a load, remembers it and later forgets it.
 */
#include "platform/net/WebImageViewOperations.h"

#include "platform/net/WebImageOperation.h"

namespace platform {

WebImageViewOperations& WebImageViewOperations::shared() {
    static auto* operations = new WebImageViewOperations;
    return *operations;
}

void WebImageViewOperations::cancel(const void* view, int slot) {
    auto found = m_operations.find({view, slot});
    if (found == m_operations.end())
        return;
    // The entry leaves the map before cancel() runs the hook, so a hook that comes back here finds
    // no stale entry.
    auto operation = std::move(found->second);
    m_operations.erase(found);
    operation->cancel();
}

void WebImageViewOperations::remember(const void* view, int slot,
                                      std::shared_ptr<WebImageOperation> operation) {
    // A memory hit is finished before it can be remembered; storing it would leave a dead entry.
    if (operation && !operation->isFinished())
        m_operations[{view, slot}] = std::move(operation);
}

// The finished check spares a newer load that has taken the same place.
void WebImageViewOperations::forgetFinished(const void* view, int slot) {
    auto found = m_operations.find({view, slot});
    if (found != m_operations.end() && found->second->isFinished())
        m_operations.erase(found);
}

} // namespace platform
