#pragma once

#include <string>

namespace devservice {

class CommunityStore;
class DevService;

// Matches and tasks on the API host: the match list, the sign-up check and
// sign-up (301 for a bad name or phone, 302 when already signed up), the
// task list, and completing a task and claiming its coins, both with their
// keys checked; a task pays its coins once, and only once completed. The
// picture host serves each match's banner with the match's title written on
// it: the list shows matches as their banners alone.
class TaskRoutes {
public:
    // "<path><bid>.jpg" is the banner of the match bid.
    static constexpr const char* kMatchBannerPath = "/banner/match/";
    // A banner's size in pixels, in the proportions the match list shows it.
    static constexpr int kMatchBannerWidth = 614;
    static constexpr int kMatchBannerHeight = 256;

    // The seeded task "Fan": follow three singers.
    static constexpr int kFanTask = 13;
    static constexpr int kFanFollows = 3;

    static void install(DevService& service);
    // After the user followed someone: the service completes the Fan task
    // once the user follows three, as it completes tasks for what users do.
    static void followed(CommunityStore& store, const std::string& uid);
};

} // namespace devservice
