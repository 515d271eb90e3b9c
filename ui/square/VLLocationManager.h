#pragma once

#include "app/neighbours/IVLLocationManager.h"
#include "platform/system/CLLocationManager.h"

#include <cstdint>
#include <memory>
#include <vector>

// The app's one location service over the system's location manager. A
// request is queued by its kind, each kind at most once; the first fix or
// failure serves every queued kind, stops the updates and empties the queue.
// A work upload's position (kind 2) goes to the upload-work delegate. Main
// thread.
class VLLocationManager : public IVLLocationManager,
                          public CLLocationManagerDelegate,
                          public std::enable_shared_from_this<VLLocationManager> {
public:
    static std::shared_ptr<VLLocationManager> defaultLocationManager();

    VLLocationManager();

    bool locationServiceEnabled() const;
    void updatingLocationImmediately();
    void setUploadWorkDelegate(std::weak_ptr<VLLocationFinishedDelegate> delegate) override {
        m_uploadWorkDelegate = std::move(delegate);
    }
    void pushRequestLocationWithType(int64_t type) override;

    const std::vector<int64_t>& requestList() const { return m_requestList; }
    const CLLocationCoordinate2D& oldLocation() const { return m_oldLocation; }

    void didUpdateLocations(CLLocationManager& manager, const std::vector<CLLocation>& locations) override;
    void didFailWithError(CLLocationManager& manager, const NSError& error) override;
    void didChangeAuthorizationStatus(CLLocationManager& manager, int status) override;

private:
    void attach();

    std::shared_ptr<CLLocationManager> m_locationMgr;
    CLLocationCoordinate2D m_oldLocation;
    std::vector<int64_t> m_requestList;
    std::weak_ptr<VLLocationFinishedDelegate> m_uploadWorkDelegate;
};
