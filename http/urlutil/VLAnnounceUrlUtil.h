#pragma once

#include "http/urlutil/VLBaseUrlUtil.h"

#include <string>

// Builds the address of the service's announcement list.
class VLAnnounceUrlUtil : public VLBaseUrlUtil {
public:
    static VLAnnounceUrlUtil& defaultManager();

    // No parameter of its own, not even the user: the list is the same for everyone.
    std::string buildGetAnnounceListURLString() const;
};
