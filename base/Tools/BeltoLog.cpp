/*
 * Builds usage events as single lines and sends each as the query of a statistics address. The
 * three typed senders format their own part, let prepareLog put the common fields in front and
 * pass the line to sendLog. sendLog drops it silently when the user is not new or the address is
 * not valid; otherwise the result goes to the log and then to the callback.
 */
#include "base/Tools/BeltoLog.h"

#include "base/Tools/CAppInfo.h"
#include "base/Tools/VLLog.h"
#include "base/Tools/VLLogSender.h"
#include "base/account/LoginManager.h"
#include "base/db/ConfigDBManager.h"
#include "platform/foundation/FormatString.h"
#include "platform/system/NSBundle.h"

#include <array>
#include <cmath>

namespace {

constexpr std::array<const char*, 3> kTypes = {"COUNT", "TIME", "SHARE"};
constexpr std::array<const char*, 5> kPlatforms = {"WxSession", "WxTimeline", "sinaweibo", "qqzone", "qq"};

// An index outside the table gives an empty text instead of a read past the array, so an unknown
// type yields "TYPE:&ACT:...".
template <size_t N> std::string nameAt(const std::array<const char*, N>& names, int index) {
    if (index < 0 || index >= static_cast<int>(N))
        return {};
    return names[static_cast<size_t>(index)];
}

} // namespace

std::string BeltoLog::prepareLog(int type, uint64_t act, const std::string& otherParams) {
    const bool isNewUser = ConfigDBManager::sharedManager()->isNewUser();
    // The arguments must keep the order of the format's fields. Type 0 with act 12 starts
    // "TYPE:COUNT&ACT:12&SRC:IOS".
    return platform::FormatString(
        "TYPE:%s&ACT:%lu&SRC:IOS&VER:%@&NU:%d&FROM:%s&U:%s&UI:%@&%@", nameAt(kTypes, type), act,
        NSBundle::objectForInfoDictionaryKey("CFBundleShortVersionString"), isNewUser ? 1 : 0,
        GetSourceString(), GetDeviceUUIDString(), LoginManager::defaultManager().getUID(), otherParams);
}

void BeltoLog::sendLog(const std::string& line, std::function<void(bool delivered)> done) {
    if (!ConfigDBManager::sharedManager()->isNewUser())
        return;
    const std::string url = platform::FormatString("%@?%@", VLLogSender::baseUrl("statistics") + kPath, line);
    if (!VLLogSender::isValidAddress(url))
        return;
    // The callback owns its copies of line and done, since it can run after sendLog has returned.
    VLLogSender::send(platform::HttpTransfer(url), [line, done = std::move(done)](long status) {
        if (status == 200)
            VLLOG("send beltolog success. \n log:%@\n", line);
        else
            VLLOG("send beltolog failed. \n log:%@\n", line);
        // done is empty by default, and calling an empty std::function throws.
        if (done)
            done(status == 200);
    });
}

void BeltoLog::sendCNTLog(uint64_t act, int64_t cnt) {
    sendLog(prepareLog(0, act, countPart(cnt)));
}

void BeltoLog::sendCOSTLog(uint64_t act, double cost) {
    sendLog(prepareLog(1, act, costPart(cost)));
}

void BeltoLog::sendShareLog(uint64_t act, bool isAuto, int platform) {
    sendLog(prepareLog(2, act, sharePart(isAuto, platform)));
}

std::string BeltoLog::countPart(int64_t cnt) {
    return platform::FormatString("CNT:%ld", cnt);
}

std::string BeltoLog::costPart(double cost) {
    // Cut to whole milliseconds; a duration that is no number counts as 0.
    const double millis = cost * 1000;
    // The range is tested before the cast because converting NaN or a value beyond int64_t is
    // undefined; 9e18 lies just below that type's limit of about 9.22e18. A cost of 0.0129 is 12.9
    // ms and is sent as 12.
    const int64_t whole =
        std::isfinite(millis) && std::fabs(millis) < 9e18 ? static_cast<int64_t>(millis) : 0;
    return platform::FormatString("COST:%ld", whole);
}

std::string BeltoLog::sharePart(bool isAuto, int platform) {
    return platform::FormatString("AUTO:%d&PLAT:%s", isAuto ? 1 : 0, nameAt(kPlatforms, platform));
}
