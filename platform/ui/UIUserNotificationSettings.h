#pragma once

#include <string>
#include <vector>

// Kinds of user notification, combined as bits.
enum UIUserNotificationType : unsigned {
    UIUserNotificationTypeNone = 0,
    UIUserNotificationTypeBadge = 1,
    UIUserNotificationTypeSound = 2,
    UIUserNotificationTypeAlert = 4,
};

// What the app asks to show of its notifications: the kinds and the names of
// the action categories.
struct UIUserNotificationSettings {
    unsigned types = UIUserNotificationTypeNone;
    std::vector<std::string> categories;

    bool operator==(const UIUserNotificationSettings&) const = default;
};
