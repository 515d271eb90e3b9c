#pragma once

#include <string>

namespace devservice {

class DevService;

// The event and match pages of the share host that the app shows in its web
// screens, with their stylesheet. Each page names itself through the app's
// page bridge, asks for the login, hands over its share data and links the
// sign-up, works and singers' home pages.
class SharePageRoutes {
public:
    static void install(DevService& service);
    // The page of a match (kind "match") or an activity (kind "activity").
    static std::string eventPage(const std::string& kind, const std::string& id, const std::string& title,
                                 const std::string& imageBase, const std::string& shareBase);
};

} // namespace devservice
