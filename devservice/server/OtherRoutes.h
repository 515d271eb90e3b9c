#pragma once

#include <cstdint>
#include <string>

namespace devservice {

class DevService;

// The service's requests that belong to no domain: launch image, random
// work, share text, reports, New-Year reward and red envelopes, recharge
// error logs, the feedback collector, the configuration text, the score
// percentage and the artist pictures. Keys are checked against the salts of
// the stand-in's own profile; what arrives is kept in its state.
class OtherRoutes {
public:
    // The share-text template: the song's name, its score and the share of
    // singers it beats go where the marks stand.
    static constexpr const char* kShareTemplate =
        "我在#澜韵#唱了####，得到****分，击败了全国@@@@的网友，快来听听吧!";

    static void install(DevService& service);

    // The configuration text the configuration host answers with from now on.
    static void setConfigurationText(DevService& service, const std::string& text);
    // Whether the configuration text turns the festive pictures on ("EnableHappyNewYear"); off
    // unless the stand-in is started with --festive, as the app's own default is.
    static void setFestive(DevService& service, bool festive);
    // A stored score of the user-percent host's song.
    static void addScore(DevService& service, int64_t rid, const std::string& uid, int64_t score);
};

} // namespace devservice
