#pragma once

#include "http/urlutil/VLBaseUrlUtil.h"

#include <cstdint>
#include <string>

// The wallet's addresses on the pay host, and the pay site's web page that
// channel builds open (always the production site; the user name travels
// escaped, as any name may hold "&" or "="). Pay types: 112 store
// purchase; 102, 104 and 105 the web payments.
class VLRechargeUrlUtil : public VLBaseUrlUtil {
public:
    static VLRechargeUrlUtil& defaultManager();

    static bool isKnownPayType(int64_t type);

    std::string buildGetCustomerIDURLString(const std::string& uid, const std::string& sid, int64_t qcnubs,
                                            int64_t rmbnubs, int64_t type) const;
    std::string buildPayForZuvoURLString(int64_t cash, int64_t zvb, int64_t type,
                                         const std::string& customerid, const std::string& userid,
                                         const std::string& sid, const std::string& userName) const;
    std::string buildGetRemainQCURLString(const std::string& uid, const std::string& sid) const;
    std::string buildGetRemainAssetURLString(const std::string& uid, const std::string& sid) const;
    std::string buildGetExchangeQCURLString(const std::string& uid, const std::string& sid,
                                            const std::string& bkNum) const;
};
