/*
 * Keeps a set of addresses behind one mutex; adding an address twice still stores one entry, so a
 * single remove ends it.
 */
#include "platform/foundation/LiveObjects.h"

namespace platform {

void LiveObjects::add(const void* object) {
    std::lock_guard lock(m_mutex);
    m_live.insert(object);
}

void LiveObjects::remove(const void* object) {
    std::lock_guard lock(m_mutex);
    m_live.erase(object);
}

bool LiveObjects::contains(const void* object) const {
    std::lock_guard lock(m_mutex);
    return m_live.count(object) > 0;
}

} // namespace platform
