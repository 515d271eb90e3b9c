#pragma once

#include "app/neighbours/IVLLocationManager.h"

// Stands for the location service: no position ever arrives.
class VLPlaceholderLocationManager : public IVLLocationManager {
public:
    void setUploadWorkDelegate(std::weak_ptr<VLLocationFinishedDelegate>) override {}
    void pushRequestLocationWithType(int64_t) override {}
};
