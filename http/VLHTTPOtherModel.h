#pragma once

#include "http/VLHTTPBaseModel.h"

// The requests that belong to no domain, and the shared model on which
// screens fetch the URLs their builders made.
class VLHTTPOtherModel : public VLHTTPBaseModel {
public:
    static constexpr int kReportKind = 41;

    static VLHTTPOtherModel& defaultModel();

    // Reports a URL that met an expired login to the log collector.
    void fetchLoginErrorBackWithUrlString(const std::string& url, JsonSuccess success, Failure failure);
};
