#pragma once

#include <functional>
#include <memory>

class VLUserAndFamilyReleationInfo;

// Keeps the logged-in user's family relation for five minutes so that the
// rank lists and the creation check need not ask the service each time. The
// record is handed out by reference and changes in place; a login change or
// leaving a family clears it. Main thread.
class VLUserFamilyRelationManager {
public:
    static constexpr double kCacheSeconds = 300;
    // ok NO comes with no record: nobody logged in, or the request failed.
    using FinishedBlock =
        std::function<void(bool ok, const std::shared_ptr<VLUserAndFamilyReleationInfo>& info)>;

    static VLUserFamilyRelationManager& defaultManager();

    VLUserFamilyRelationManager();
    ~VLUserFamilyRelationManager();
    VLUserFamilyRelationManager(const VLUserFamilyRelationManager&) = delete;
    VLUserFamilyRelationManager& operator=(const VLUserFamilyRelationManager&) = delete;

    void fetchUserAndFamilyReleationWithFinishedBlock(FinishedBlock block);
    void clearCacheRelation();

    const std::shared_ptr<VLUserAndFamilyReleationInfo>& releationInfo() const { return m_releationInfo; }
    double lastUpdateTime() const { return m_lastUpdateTime; }

    // A cleared record and no fetch time (tests).
    void resetForTesting();

private:
    std::shared_ptr<VLUserAndFamilyReleationInfo> m_releationInfo;
    double m_lastUpdateTime = 0;
};
