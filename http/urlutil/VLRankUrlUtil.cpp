/*
 * Maps numeric period codes to words in ranking addresses and joins them to the pay or API host.
 * Three small switches do the mapping and treat an unlisted code differently, so a code must be
 * read against the switch its method uses. The wealth and point boards share
 * secondLevelURLString() and differ there only by board name.
 */
#include "http/urlutil/VLRankUrlUtil.h"

#include "platform/foundation/FormatString.h"

using platform::FormatString;

namespace {

const char* listWord(int64_t type) {
    switch (type) {
    case 1:
        return "lastday";
    case 2:
        return "lastweek";
    case 3:
        return "lastmonth";
    default:
        return "total";
    }
}

// Only the three periods are asked for the user's own figures.
const char* wealthPointWord(int64_t type) {
    // Code 2 has no case of its own and reaches "week" through the default, so 0 or 9 also means
    // the week here, where listWord() would answer "total".
    switch (type) {
    case 1:
        return "day";
    case 3:
        return "month";
    default:
        return "week";
    }
}

// Codes outside 1 to 3 become "99"; the digits are returned as text because they fill a %@
// placeholder.
const char* workDatatype(int64_t type) {
    switch (type) {
    case 1:
        return "1";
    case 2:
        return "2";
    case 3:
        return "3";
    default:
        return "99";
    }
}

} // namespace

VLRankUrlUtil& VLRankUrlUtil::defaultManager() {
    static VLRankUrlUtil util;
    return util;
}

std::string VLRankUrlUtil::buildWealthIndexURLString() const {
    return getBeltoPayHostURL() + "/ranking/wealth/index.htm?state=4";
}

std::string VLRankUrlUtil::buildPointIndexURLString() const {
    return getBeltoPayHostURL() + "/ranking/point/index.htm?state=4";
}

// Board "wealth", type 2 and uid 7 give "/ranking/wealth/lastweek.htm?uid=7" on the pay host; with
// an empty uid the address ends at ".htm".
std::string VLRankUrlUtil::secondLevelURLString(const char* board, const std::string& uid,
                                                int64_t type) const {
    std::string url = FormatString("%@/ranking/%s/%@.htm", getBeltoPayHostURL(), board, listWord(type));
    return uid.empty() ? url : url + "?uid=" + uid;
}

std::string VLRankUrlUtil::buildWealthSecondLevelURLString(const std::string& uid, int64_t type) const {
    return secondLevelURLString("wealth", uid, type);
}

std::string VLRankUrlUtil::buildPointSecondLevelURLString(const std::string& uid, int64_t type) const {
    return secondLevelURLString("point", uid, type);
}

std::string VLRankUrlUtil::buildWealthPointURLString(const std::string& uid, int64_t type) const {
    if (uid.empty())
        return {};
    return FormatString("%@/ranking/wealthpoint/%@-%@.htm", getBeltoPayHostURL(), wealthPointWord(type), uid);
}

std::string VLRankUrlUtil::buildWealthPointValueURLString(const std::string& uid) const {
    if (uid.empty())
        return {};
    return FormatString("%@/acont/wvandpoint-%@.htm", getBeltoPayHostURL(), uid);
}

std::string VLRankUrlUtil::buildWealthPointValueAndRankURLString(const std::string& uid) const {
    if (uid.empty())
        return {};
    return FormatString("%@/ranking/totalranking/%@.htm", getBeltoPayHostURL(), uid);
}

std::string VLRankUrlUtil::buildWorkIndexURLString() const {
    return getServiceHostURL() + "/RankingWorksOfIndex?state=1";
}

std::string VLRankUrlUtil::buildWorkSecondLevelURLString(int64_t type) const {
    return FormatString("%@/RankingWorksOfLast?datatype=%@", getServiceHostURL(), workDatatype(type));
}
