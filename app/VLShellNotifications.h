#pragma once

// The app-wide notifications the shell posts or follows, by their names.
namespace VLShellNotifications {

// Posted by the side container.
inline constexpr const char* kOpenLeftSide = "NOTI_VLSIDE_OPENLEFTSIDE";
inline constexpr const char* kOpenRightSide = "NOTI_VLSIDE_OPENRIGHTSIDE";
inline constexpr const char* kCloseSide = "NOTI_VLSIDE_OPENCLOSESIDE";

// Posted by the tab screen and the base screen.
inline constexpr const char* kTabbarSelectedChanged = "vlNotificationTabbarSelectedChanged";
inline constexpr const char* kShowPlayControlBar = "vlNotificationShowPlayControlBar";

// Followed by the shell, posted elsewhere.
inline constexpr const char* kLoginStateChanged = "vlNotificationLoginStateChanged";
inline constexpr const char* kLoginUserHeadPicChanged = "vlNotificationLoginUserHeadPicChanged";
inline constexpr const char* kRecvMessage = "vlNotificationRecvMessage";
inline constexpr const char* kMessageUnreadCountChanged = "vlNotificationMessageUnreadCountChanged";
inline constexpr const char* kPlayStateChanged = "vlNotificationPlayStateChanged";
inline constexpr const char* kConfigInfoUpdated = "vlNotificationConfigInfoUpdated";
inline constexpr const char* kLoginOutTime = "vlNotificationLoginOutTime";

} // namespace VLShellNotifications
