#include "http/urlutil/VLOtherUrlUtil.h"

#include "base/ServiceProfile.h"
#include "base/category/NSStringExtended.h"
#include "http/VLHTTPRedaction.h"

VLOtherUrlUtil& VLOtherUrlUtil::defaultManager() {
    static VLOtherUrlUtil util;
    return util;
}

std::string VLOtherUrlUtil::buildURLString(const std::string& url, const VLParameters& parameters) const {
    std::string result = url;
    bool first = true;
    for (const auto& [key, value] : parameters) {
        result += (first ? "?" : "&") + key + "=" + value;
        first = false;
    }
    return result;
}

std::string VLOtherUrlUtil::buildLoginErrorBackWithUrlString(const std::string& url) const {
    return ServiceProfile::current()->baseUrl("log_collector") +
           "/melno/log_ios.html?url=" + stringEncode(VLHTTPRedaction::hidePasswords(url));
}
