/*
 * Answers what family relation the logged-in user has, from one shared record where it can and
 * from the service where it must. A fetch first checks the login, then the record's uid and age,
 * and only then sends a request, whose reply takeRelation writes into the same record.
 * Notifications of a login or relation change clear that record, which forces the next fetch past
 * the cache.
 */
#include "ui/family/VLUserFamilyRelationManager.h"

#include "app/VLShellNotifications.h"
#include "base/account/LoginManager.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "ui/family/VLUserAndFamilyReleationInfo.h"

#include <cmath>

namespace {

constexpr const char* kRelationChanged = "vlNotificationFamilyUserRelationChanged";

// The service lists uid, fid and sta for a user with a family, and at most
// two entries otherwise; only that count tells the two apart.
void takeRelation(VLUserAndFamilyReleationInfo& info, const std::optional<nlohmann::json>& reply) {
    const nlohmann::json* msg = reply ? platform::Json::find(*reply, "msg") : nullptr;
    // A missing reply or a msg that is neither object nor array also ends here, so the caller
    // still gets ok with "no family" rather than a failure.
    if (!msg || !(msg->is_object() || msg->is_array()) || msg->size() <= 2) {
        info.releation = VLUserAndFamilyReleationInfo::kNoFamily;
        return;
    }
    info.uid = platform::Json::getInt64(*msg, "uid");
    info.fid = platform::Json::getInt64(*msg, "fid");
    // A zero sta means the application is still open; other values mean membership.
    info.releation = platform::Json::getInt64(*msg, "sta") != 0 ? VLUserAndFamilyReleationInfo::kMember
                                                                : VLUserAndFamilyReleationInfo::kApplying;
}

int64_t uidValue(const std::string& uid) {
    return platform::Json::int64Value(nlohmann::json(uid)).value_or(0);
}

} // namespace

VLUserFamilyRelationManager& VLUserFamilyRelationManager::defaultManager() {
    static VLUserFamilyRelationManager manager;
    return manager;
}

VLUserFamilyRelationManager::VLUserFamilyRelationManager()
    : m_releationInfo(std::make_shared<VLUserAndFamilyReleationInfo>()) {
    auto& center = NSNotificationCenter::defaultCenter();
    // Both observers capture a bare this, so the destructor has to remove them.
    center.addObserver(this, kRelationChanged, [this](const NSNotification&) { clearCacheRelation(); });
    center.addObserver(this, VLShellNotifications::kLoginStateChanged,
                       [this](const NSNotification&) { clearCacheRelation(); });
}

VLUserFamilyRelationManager::~VLUserFamilyRelationManager() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void VLUserFamilyRelationManager::clearCacheRelation() {
    // Only the record is reset, not the fetch time: a uid of 0 no longer matches the user's, which
    // is enough to miss the cache. Holders of the shared record see the cleared values at once.
    m_releationInfo->clearInfo();
}

void VLUserFamilyRelationManager::fetchUserAndFamilyReleationWithFinishedBlock(FinishedBlock block) {
    const double now = NSDate::now();
    const std::string uid = LoginManager::defaultManager().getUID();
    if (uid.empty()) {
        if (block)
            block(false, nullptr);
        return;
    }
    // The age is cut to whole seconds before comparing, so 300.9 counts as 300 and still hits,
    // while 301 misses. On a hit the block runs before this method returns.
    if (m_releationInfo->uid == uidValue(uid) && std::trunc(now - m_lastUpdateTime) <= kCacheSeconds) {
        if (block)
            block(true, m_releationInfo);
        return;
    }
    VLHTTPFamilyModel::defaultModel().fetchFamilyRelation(
        [this, now, block](const std::optional<nlohmann::json>& reply) {
            // The age counts from the question, not from the answer.
            m_lastUpdateTime = now;
            takeRelation(*m_releationInfo, reply);
            if (block)
                block(true, m_releationInfo);
        },
        [block](const NSErrorPtr&) {
            // The record and its fetch time stay untouched, so a failure does not count as a fresh
            // answer.
            if (block)
                block(false, nullptr);
        });
}

void VLUserFamilyRelationManager::resetForTesting() {
    m_releationInfo->clearInfo();
    m_lastUpdateTime = 0;
}
