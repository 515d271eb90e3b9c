/*
 * Turns outcomes into analytics events, each passing through one of the two count overloads and
 * their shared switch. The play source travels separately: setPlayUmengType stores a code, and
 * playMusicWithProgress later translates it to a name.
 */
#include "base/Tools/VLUmengManager.h"

#include "platform/foundation/FormatString.h"
#include "platform/system/AnalyticsService.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The position is the play source's code, so 10 gives "match" and 14 gives "msg". An entry added
// in the middle would shift the codes after it; one added at the end would take 15, which now
// means "other".
constexpr std::array<const char*, 15> kPlaySources = {
    "sq-hotpic", "sq-recom",  "sq-hotfmly", "sq-realhot", "sq-new",       "sq-frd", "sq-near", "home-work",
    "fmly-work", "fmly-cycl", "match",      "rank-work",  "order-singel", "shark",  "msg"};

const char* flag(bool value) {
    return value ? "1" : "0";
}

void count(const std::string& event, const std::string& label) {
    if (VLUmengManager::isUploadUmengMob())
        platform::AnalyticsService::shared().event(event, label);
}

void count(const std::string& event, const std::map<std::string, std::string>& attributes) {
    if (VLUmengManager::isUploadUmengMob())
        platform::AnalyticsService::shared().event(event, attributes);
}

} // namespace

std::string VLUmengManager::playSourceName(int64_t code) {
    // The negative test comes before the cast to size_t, which would turn -1 into a huge index.
    if (code < 0 || code >= static_cast<int64_t>(kPlaySources.size()))
        return "other";
    return kPlaySources[static_cast<size_t>(code)];
}

void VLUmengManager::donwloadLyricEventClick(bool success) {
    count("VL_DOWN_LYRIC", flag(success));
}

void VLUmengManager::donwloadMusicEventClick(bool success, bool isAccompany) {
    count("VL_DOWN_MUSIC", {{"type", isAccompany ? "acc" : "ori"}, {"res", flag(success)}});
}

void VLUmengManager::donwloadSongUrlEventClick(bool success, bool isAccompany) {
    count("VL_GET_SONGURL", {{"type", isAccompany ? "acc" : "ori"}, {"res", flag(success)}});
}

void VLUmengManager::startAPPWithLogin(bool isLogin) {
    count("VL_START", flag(isLogin));
}

void VLUmengManager::exitAPPWithLogin(bool isLogin) {
    count("VL_EXIT", flag(isLogin));
}

void VLUmengManager::recordMusicWithValue(int64_t code) {
    count("VL_RECORD_MUSIC", {{"res", platform::FormatString("%lld", code)}});
}

void VLUmengManager::saveRecordWithValue(int64_t code) {
    count("VL_SAVE_MUSIC", {{"res", platform::FormatString("%lld", code)}});
}

void VLUmengManager::uploadRecordWithPic(bool withPicturePack, bool isSuccess) {
    count("VL_UPLOAD_MUSIC", {{"type", "aac"}, {"pic", flag(withPicturePack)}, {"res", flag(isSuccess)}});
}

void VLUmengManager::shakeFetchMusic(bool success) {
    count("VL_SHARK", flag(success));
}

void VLUmengManager::setPlayUmengType(int64_t code) {
    // Any code is accepted here; playSourceName turns unknown ones into "other" when the event is
    // sent.
    s_playType.store(code);
}

void VLUmengManager::playMusicWithProgress(double progress, bool isSuccess) {
    // The whole part of the percentage: 0.999 counts as 99. A progress the
    // player could not measure counts as 0.
    const double percent = progress * 100;
    // Converting a NaN or an out-of-range double to int is undefined, hence the finite test and
    // the clamp before the cast. A progress of 1e8 is 1e10 percent and is counted as 1000000000.
    const int rate = std::isfinite(percent) ? static_cast<int>(std::clamp(percent, -1e9, 1e9)) : 0;
    // Reading the source does not reset it, so later plays count under the same one until a new
    // code is set.
    count("VL_PLAY_MUSIC", {{"rate", platform::FormatString("%d", rate)},
                            {"res", flag(isSuccess)},
                            {"src", playSourceName(s_playType.load())}});
}

void VLUmengManager::robotChatClick() {
    count("VL_ROBOT_MSG", "1");
}
