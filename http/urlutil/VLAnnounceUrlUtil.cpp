/*
 * Appends a fixed path to the API host, which follows the test mode.
 */
#include "http/urlutil/VLAnnounceUrlUtil.h"

VLAnnounceUrlUtil& VLAnnounceUrlUtil::defaultManager() {
    static VLAnnounceUrlUtil util;
    return util;
}

std::string VLAnnounceUrlUtil::buildGetAnnounceListURLString() const {
    return getServiceHostURL() + "/AfficheList";
}
