/*
 * Turns a follow or unfollow into one request, using the logged-in user's uid and sid, and hands
 * both callbacks on to the base fetch.
 */
#include "http/fans/VLHTTPFansAndPayattModel.h"

#include "base/account/LoginManager.h"
#include "http/urlutil/VLFansAndPayattUrlUtil.h"

VLHTTPFansAndPayattModel& VLHTTPFansAndPayattModel::defaultModel() {
    static auto* model = new VLHTTPFansAndPayattModel;
    return *model;
}

void VLHTTPFansAndPayattModel::fetchPayattWithUID(const std::string& attuid, bool payattion,
                                                  JsonSuccess success, Failure failure) {
    auto& login = LoginManager::defaultManager();
    auto& urls = VLFansAndPayattUrlUtil::defaultManager();
    std::string url = payattion ? urls.buildPayattURLString(attuid, login.getUID(), login.getSID())
                                : urls.buildCancelPayattURLString(attuid, login.getUID(), login.getSID());
    // The same flag picks address and kind, so true pairs the follow address with 71; keep both
    // choices in step.
    fetchJsonDataWithURL(url, payattion ? kFollowKind : kUnfollowKind, std::move(success),
                         std::move(failure));
}
