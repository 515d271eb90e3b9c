#include "ui/square/VLLocationManager.h"

#include "base/Tools/VLLog.h"

#include <algorithm>

std::shared_ptr<VLLocationManager> VLLocationManager::defaultLocationManager() {
    static auto* manager = new std::shared_ptr<VLLocationManager>([] {
        auto made = std::make_shared<VLLocationManager>();
        made->attach();
        return made;
    }());
    return *manager;
}

VLLocationManager::VLLocationManager() : m_locationMgr(std::make_shared<CLLocationManager>()) {
    m_locationMgr->requestWhenInUseAuthorization();
    m_locationMgr->setDesiredAccuracy(10);
    m_locationMgr->setDistanceFilter(10);
}

// The system manager holds its delegate weakly, which needs the shared owner.
void VLLocationManager::attach() {
    m_locationMgr->setDelegate(std::weak_ptr<CLLocationManagerDelegate>(shared_from_this()));
}

bool VLLocationManager::locationServiceEnabled() const {
    if (!CLLocationManager::locationServicesEnabled())
        return false;
    int status = CLLocationManager::authorizationStatus();
    return status == kCLAuthorizationStatusNotDetermined ||
           status == kCLAuthorizationStatusAuthorizedAlways ||
           status == kCLAuthorizationStatusAuthorizedWhenInUse;
}

void VLLocationManager::updatingLocationImmediately() {
    if (locationServiceEnabled())
        m_locationMgr->startUpdatingLocation();
}

void VLLocationManager::pushRequestLocationWithType(int64_t type) {
    if (std::find(m_requestList.begin(), m_requestList.end(), type) != m_requestList.end())
        return;
    m_requestList.push_back(type);
    updatingLocationImmediately();
}

void VLLocationManager::didUpdateLocations(CLLocationManager& manager,
                                           const std::vector<CLLocation>& locations) {
    manager.stopUpdatingLocation();
    if (locations.empty())
        return;
    m_oldLocation = locations.front().coordinate;
    VLLOG("location:%f,%f", m_oldLocation.latitude, m_oldLocation.longitude);
    // A kind queued by a receiver while the queue is served waits for the next fix.
    auto served = std::move(m_requestList);
    m_requestList.clear();
    for (int64_t type : served) {
        if (type != kRequestTypeWorkUpload)
            continue;
        if (auto delegate = m_uploadWorkDelegate.lock())
            delegate->didUpdateLocationCoordinate2D(m_oldLocation.latitude, m_oldLocation.longitude);
    }
}

void VLLocationManager::didFailWithError(CLLocationManager& manager, const NSError& error) {
    manager.stopUpdatingLocation();
    switch (error.code) {
    case 1:
        VLLOG("用户关闭了定位功能。。。");
        break;
    case 2:
        VLLOG("没有网络。。。。");
        break;
    case 0:
        VLLOG("获取不到定位。。");
        break;
    default:
        VLLOG("定位发生错误.");
        break;
    }
    auto served = std::move(m_requestList);
    m_requestList.clear();
    for (int64_t type : served) {
        if (type != kRequestTypeWorkUpload)
            continue;
        if (auto delegate = m_uploadWorkDelegate.lock())
            delegate->didFailWithError(error);
    }
}

void VLLocationManager::didChangeAuthorizationStatus(CLLocationManager&, int) {
    if (auto delegate = m_uploadWorkDelegate.lock())
        delegate->locationManagerdidChangeAuthorizationStatus();
}
