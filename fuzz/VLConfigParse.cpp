// Feeds arbitrary bytes to the configuration parser as the service's reply
// would arrive, stores the result, forgets it and loads it back: nothing may
// crash, and every flag must answer as it did before the round trip.
#include "base/VLConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

// The settings store needs a sandbox; a run gets a private one.
void useTemporaryHome() {
    static bool done = [] {
        if (std::getenv("LYRANO_HOME"))
            return true;
        static std::string home = (std::filesystem::temp_directory_path() / "lyrano-fuzz-XXXXXX").string();
        if (!mkdtemp(home.data()))
            std::abort();
        setenv("LYRANO_HOME", home.c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(home, ignored);
        });
        return true;
    }();
    (void)done;
}

std::string flags() {
    std::string answers;
    for (bool on : {VLConfig::isApproved(), VLConfig::isShareEnabled(), VLConfig::isVideoUploadTheme(),
                    VLConfig::isOpenBarrage(), VLConfig::isTestModeEnabled(), VLConfig::isPrintLogEnabled(),
                    VLConfig::isSquareLatestWorkEnabled(), VLConfig::isHappyNewYear()})
        answers += on ? '1' : '0';
    return answers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    useTemporaryHome();
    VLConfig::resetForTesting();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!VLConfig::parseConfigWithString(text))
        return 0;
    std::string before = flags();
    VLConfig::saveConfigToDB();
    VLConfig::resetForTesting();
    if (!VLConfig::loadConfigFromDB() || flags() != before)
        std::abort();
    return 0;
}
