#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>

class UIViewController;

// Where a remote notification leads. Its payload names a kind ("t") and a
// target ("c" with a title or a song's name and singer); only a notification
// that opened the app (the app inactive while it arrives) opens a screen,
// any other one fetches the received chat messages. Main thread.
class VLNotificationRouter {
public:
    static void displayNotificationWithUserInfo(const nlohmann::json& userInfo);
    // Pushes the screen above whatever is presented, but never over a take
    // in progress (a presented navigation that holds only the sing screen).
    static void pushViewControllerByNotificationWithViewController(
        const std::shared_ptr<UIViewController>& controller);
};
