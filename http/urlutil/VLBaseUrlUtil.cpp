/*
 * Turns a host role into an address by asking the current service profile for it, and picks the
 * test role while the test mode is on. The mode is one atomic flag shared by the whole process;
 * the configuration's handler and setInTestMode both write it, so the last write wins. Reading or
 * setting it first installs that handler, once.
 */
#include "http/urlutil/VLBaseUrlUtil.h"

#include "base/ServiceProfile.h"
#include "base/VLConfig.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <sys/utsname.h>

namespace {

std::atomic<bool> g_testMode{false};
std::atomic<bool (*)()> g_isApproved{nullptr};

void ensureHooks() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        // The handler goes in before the current value is read; in the other order a switch made
        // between the two would be missed.
        VLConfig::setTestModeHandler([](bool testMode) { g_testMode.store(testMode); });
        g_testMode.store(VLConfig::isTestModeEnabled());
    });
}

std::string base(const char* production, const char* test) {
    return ServiceProfile::current()->baseUrl(VLBaseUrlUtil::isInTestMode() ? test : production);
}

} // namespace

bool VLBaseUrlUtil::isInTestMode() {
    ensureHooks();
    return g_testMode.load();
}

void VLBaseUrlUtil::setInTestMode(bool testMode) {
    // Catching up with the configuration first keeps that one-time step from later overwriting the
    // value set here.
    ensureHooks();
    g_testMode.store(testMode);
}

void VLBaseUrlUtil::installConfigurationHooks() {
    ensureHooks();
}

std::string VLBaseUrlUtil::getServiceHostURL() {
    return base("api", "api_test") + "/nvl/mobile";
}

std::string VLBaseUrlUtil::getBeltoPayHostURL() {
    return base("pay", "pay_test") + "/beltopay";
}

std::string VLBaseUrlUtil::getAppStorePayHostURL() const {
    // One load into a local, so the pointer tested is the pointer called even if another thread
    // replaces it meanwhile.
    auto isApproved = g_isApproved.load();
    bool approved = isApproved ? isApproved() : VLConfig::isApproved();
    return ServiceProfile::current()->baseUrl("receipt") +
           (approved ? "/pay/belto/mobile" : "/pay_TEST2/belto/mobile");
}

std::string VLBaseUrlUtil::getBeltoLoginURL() const {
    return base("login", "login_test") + "/US/2014/belto";
}

std::string VLBaseUrlUtil::getOrvuSpaceHostURL() const {
    return ServiceProfile::current()->baseUrl("space") + "/vl/lyrano/s.list?hasmkvlrc=1";
}

std::string VLBaseUrlUtil::getDefaultUserURL() {
    return ServiceProfile::current()->baseUrl("user_percent") + "/zuk/mobile/UserPercent";
}

std::string VLBaseUrlUtil::getLiveRoomHostURL() {
    return base("live_room", "live_room_test");
}

std::string VLBaseUrlUtil::deviceName() {
    utsname names{};
    std::string joined = uname(&names) == 0 ? std::string(names.sysname) + names.machine : "Linux";
    joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
    return joined;
}

// Null brings back the configuration's own flag.
void VLBaseUrlUtil::setApprovedProvider(bool (*isApproved)()) {
    g_isApproved.store(isApproved);
}
