/*
 * Builds a log line and posts it as Base64 from a temporary file. prepareLog only formats; sendLog
 * writes the file, starts the transfer through VLLogSender and leaves the callback to delete the
 * file and report the result.
 */
#include "base/Tools/VLZuvoLog.h"

#include "base/Tools/CAppInfo.h"
#include "base/Tools/VLLog.h"
#include "base/Tools/VLLogSender.h"
#include "base/account/LoginManager.h"
#include "base/base64/VLBase64.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Sandbox.h"
#include "platform/system/NSBundle.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr std::array<const char*, 2> kActions = {"Unknown", "LogEnd"};

std::string actionName(int action) {
    // An index outside the table leaves the field empty: action 2 gives "ACT:|PROD:".
    if (action < 0 || action >= static_cast<int>(kActions.size()))
        return {};
    return kActions[static_cast<size_t>(action)];
}

// The client sends a body from a file; each line gets a file of its own.
std::string writeBody(const std::string& body) {
    // The atomic counter gives simultaneous sends different names. It restarts at 0 with the
    // process, and trunc then replaces a leftover file of the same name.
    static std::atomic<unsigned> counter{0};
    // A folder that cannot be made shows up as a failed open, which returns the empty path.
    std::error_code ignored;
    std::filesystem::create_directories(platform::Sandbox::tmp(), ignored);
    const std::string path = platform::Sandbox::tmp() + "/remote-log-" + std::to_string(counter++) + ".txt";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << body;
    return out ? path : std::string();
}

} // namespace

std::string VLZuvoLog::prepareLog(int action, const char* otherParams) {
    return platform::FormatString("2<ACT:%s|PROD:BELTO_IP|VER:%@|FROM:%s|U:%s|UI:%@|%s>", actionName(action),
                                  NSBundle::objectForInfoDictionaryKey("CFBundleShortVersionString"),
                                  GetSourceString(), GetDeviceUUIDString(),
                                  LoginManager::defaultManager().getUID(), otherParams ? otherParams : "");
}

bool VLZuvoLog::sendLog(const std::string& line, std::function<void(bool delivered)> done) {
    const std::string bodyPath = writeBody(VLBase64::Base64Encode(line));
    if (bodyPath.empty()) {
        VLLOG("Send log failed.");
        if (done)
            done(false);
        return false;
    }
    platform::HttpTransfer transfer(VLLogSender::baseUrl("log_server") + kPath);
    transfer.method = "POST";
    transfer.body = platform::HttpTransfer::Body::File;
    transfer.uploadPath = bodyPath;
    // The callback runs after this function has returned, so it owns copies of the path and done.
    // The file may go only now that the transfer has finished with it.
    VLLogSender::send(std::move(transfer), [bodyPath, done = std::move(done)](long status) {
        std::remove(bodyPath.c_str());
        if (status == 200)
            VLLOG("send log success.");
        else
            VLLOG("Send log failed.");
        if (done)
            done(status == 200);
    });
    // The outcome is not known yet, and the early failure returns false too, so only done tells
    // them apart.
    return false;
}
