#pragma once

#include "http/urlutil/VLOtherUrlUtil.h"

// Hands out the shared URL builder of each domain. The domain builders add
// their own getters here as they arrive.
class VLUrlUtilFactory {
public:
    static VLOtherUrlUtil& defaultOtherUrlUtil() { return VLOtherUrlUtil::defaultManager(); }
};
