#include "http/VLHTTPOtherModel.h"

#include "http/urlutil/VLUrlUtilFactory.h"

VLHTTPOtherModel& VLHTTPOtherModel::defaultModel() {
    static auto* model = new VLHTTPOtherModel;
    return *model;
}

void VLHTTPOtherModel::fetchLoginErrorBackWithUrlString(const std::string& url, JsonSuccess success,
                                                        Failure failure) {
    std::string reportUrl = VLUrlUtilFactory::defaultOtherUrlUtil().buildLoginErrorBackWithUrlString(url);
    fetchJsonDataWithURL(reportUrl, kReportKind, std::move(success), std::move(failure));
}
