#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Told the region the user picked in the region chooser, after the chooser
// has begun to close. Main queue.
class VLSelectRegionDelegate {
public:
    virtual ~VLSelectRegionDelegate() = default;
    virtual void didSelectRegion(int64_t regionId, const std::string& regionString) = 0;
};

// The region chooser, as the profile screens open it.
class IVLLocationViewController {
public:
    virtual ~IVLLocationViewController() = default;
    virtual void setSelectRegionDelegate(std::weak_ptr<VLSelectRegionDelegate> delegate) = 0;
};
