#pragma once

#include "http/VLHTTPBaseModel.h"

#include <functional>

// Fetches the service's announcements to all users.
class VLHTTPAnnounceModel : public VLHTTPBaseModel {
public:
    static constexpr int kAnnounceKind = 92;

    // The reply's "msg" array, or nothing when the reply has no "msg".
    using AnnounceSuccess = std::function<void(const std::optional<nlohmann::json>& announcements)>;

    static VLHTTPAnnounceModel& defaultModel();

    // Sent whatever the login state.
    void fetchAnnounceList(AnnounceSuccess success, Failure failure);
};
