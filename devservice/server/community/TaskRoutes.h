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

    // The seeded tasks: "First song" (publish a work), "Critic" (comment on
    // a work) and "Fan" (follow three singers).
    static constexpr int kFirstSongTask = 11;
    static constexpr int kCriticTask = 12;
    static constexpr int kFanTask = 13;
    static constexpr int kFanFollows = 3;

    static void install(DevService& service);
    // The service completes a task when the user meets its goal, as it
    // does for what users do; the app only claims the coins. Each of these
    // is told after the user did what it names.
    static void followed(CommunityStore& store, const std::string& uid);
    static void commented(CommunityStore& store, const std::string& uid);
    static void published(CommunityStore& store, const std::string& uid);
};

} // namespace devservice
