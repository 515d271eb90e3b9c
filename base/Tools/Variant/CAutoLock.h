#pragma once

#include "base/Tools/Variant/CLock.h"

namespace ZvTools {

// Holds a CLock for its own lifetime. A null lock guards nothing.
class CAutoLock {
public:
    explicit CAutoLock(CLock* lock);
    explicit CAutoLock(CLock& lock);
    virtual ~CAutoLock();
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    CLock* m_lock = nullptr;
};

} // namespace ZvTools
