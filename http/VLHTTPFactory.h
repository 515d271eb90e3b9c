#pragma once

#include "http/VLHTTPOtherModel.h"

// Hands out the shared request model of each domain. The domain models add
// their own getters here as they arrive.
class VLHTTPFactory {
public:
    static VLHTTPOtherModel& defaultOtherModel() { return VLHTTPOtherModel::defaultModel(); }
};
