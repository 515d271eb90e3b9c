#pragma once

#include "http/VLHTTPBaseModel.h"

#include <string>

// The follow toggle; the follow domain's lists are fetched by their screens.
class VLHTTPFansAndPayattModel : public VLHTTPBaseModel {
public:
    static constexpr int kFollowKind = 71;
    static constexpr int kUnfollowKind = 72;

    static VLHTTPFansAndPayattModel& defaultModel();

    // Follows (payattion true) or unfollows the user attuid.
    void fetchPayattWithUID(const std::string& attuid, bool payattion, JsonSuccess success, Failure failure);
};
