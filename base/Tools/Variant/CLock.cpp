/*
 * Wraps a pthread mutex whose kind is fixed at construction.
 */
#include "base/Tools/Variant/CLock.h"

namespace ZvTools {

CLock::CLock(bool recursive) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // A recursive mutex needs one Unlock for each Lock; locking the default kind twice in one
    // thread is undefined.
    pthread_mutexattr_settype(&attributes, recursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_DEFAULT);
    pthread_mutex_init(&m_mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

CLock::~CLock() {
    pthread_mutex_destroy(&m_mutex);
}

void CLock::Lock() {
    pthread_mutex_lock(&m_mutex);
}

void CLock::Unlock() {
    pthread_mutex_unlock(&m_mutex);
}

bool CLock::TryLock() {
    return pthread_mutex_trylock(&m_mutex) == 0;
}

} // namespace ZvTools
