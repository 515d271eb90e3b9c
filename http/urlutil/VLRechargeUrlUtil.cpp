/*
 * Joins payment, balance and exchange addresses from plain strings. The two payment builders
 * expect a pay type that isKnownPayType() lists and use different bases, the first
 * getBeltoPayHostURL() and the second the profile's "pay" entry. The account addresses carry their
 * values in the path instead of a query.
 */
#include "http/urlutil/VLRechargeUrlUtil.h"

#include "base/ServiceProfile.h"
#include "base/category/NSStringExtended.h"

#include <cassert>

VLRechargeUrlUtil& VLRechargeUrlUtil::defaultManager() {
    static VLRechargeUrlUtil util;
    return util;
}

// The single list of accepted codes: a new pay type has to be added here before either payment
// builder's assert will let it through.
bool VLRechargeUrlUtil::isKnownPayType(int64_t type) {
    return type == 112 || type == 102 || type == 104 || type == 105;
}

std::string VLRechargeUrlUtil::buildGetCustomerIDURLString(const std::string& uid, const std::string& sid,
                                                           int64_t qcnubs, int64_t rmbnubs,
                                                           int64_t type) const {
    // assert is compiled out when NDEBUG is defined, so a caller unsure of its type has to ask
    // isKnownPayType() first.
    assert(isKnownPayType(type) && "pay type");
    return getBeltoPayHostURL() + "/pay/getcid.htm?userid=" + uid + "&sid=" + sid +
           "&pmid=" + std::to_string(type) + "&qcnubs=" + std::to_string(qcnubs) +
           "&rmbnubs=" + std::to_string(rmbnubs);
}

// userName is free text and gets escaped; customerid, userid and sid are inserted as given and
// must already be fit for a query.
std::string VLRechargeUrlUtil::buildPayForZuvoURLString(int64_t cash, int64_t zvb, int64_t type,
                                                        const std::string& customerid,
                                                        const std::string& userid, const std::string& sid,
                                                        const std::string& userName) const {
    assert(isKnownPayType(type) && "pay type");
    return ServiceProfile::current()->baseUrl("pay") +
           "/pay/belto/mobile?service=belto&payType=" + std::to_string(type) +
           "&cash=" + std::to_string(cash) + "&zvb=" + std::to_string(zvb) + "&customerid=" + customerid +
           "&userId=" + userid + "&sessionId=" + sid + "&userName=" + stringEncode(userName);
}

std::string VLRechargeUrlUtil::buildGetRemainQCURLString(const std::string& uid,
                                                         const std::string& sid) const {
    return getBeltoPayHostURL() + "/acont/canuseqc-" + uid + "-" + sid + ".htm";
}

std::string VLRechargeUrlUtil::buildGetRemainAssetURLString(const std::string& uid,
                                                            const std::string& sid) const {
    return getBeltoPayHostURL() + "/acont/canuseqcbk-" + uid + "-" + sid + ".htm";
}

// The values are told apart by position and "-": uid 7, sid ab and bkNum 3 give
// "/acont/cgeqcbybk-7-ab-3.htm".
std::string VLRechargeUrlUtil::buildGetExchangeQCURLString(const std::string& uid, const std::string& sid,
                                                           const std::string& bkNum) const {
    return getBeltoPayHostURL() + "/acont/cgeqcbybk-" + uid + "-" + sid + "-" + bkNum + ".htm";
}
