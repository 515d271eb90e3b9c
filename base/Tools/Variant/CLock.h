#pragma once

#include <pthread.h>

namespace ZvTools {

// A system mutex, recursive when asked: the media engine keeps its shared
// data behind file-level recursive locks that a thread may take again.
class CLock {
public:
    explicit CLock(bool recursive = false);
    virtual ~CLock();
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

    void Lock();
    void Unlock();
    // Takes the lock only when it is free (or, recursive, held by this thread).
    bool TryLock();

private:
    pthread_mutex_t m_mutex{};
};

} // namespace ZvTools
