/*
 * Locks on construction and unlocks on destruction, so leaving the scope by return or exception
 * releases it.
 */
#include "base/Tools/Variant/CAutoLock.h"

namespace ZvTools {

CAutoLock::CAutoLock(CLock* lock) : m_lock(lock) {
    if (m_lock)
        m_lock->Lock();
}

CAutoLock::CAutoLock(CLock& lock) : m_lock(&lock) {
    m_lock->Lock();
}

CAutoLock::~CAutoLock() {
    if (m_lock)
        m_lock->Unlock();
}

} // namespace ZvTools
