#pragma once

// Points this process at an in-process stand-in as the program does at start
// with the profile it reads: the service's addresses, its own certificate
// authority, and a signed-in user where the benchmark needs one.
#include "base/ServiceProfile.h"
#include "base/account/LoginManager.h"
#include "devservice/server/DevService.h"
#include "http/VLHTTPManager.h"
#include "platform/net/HttpClient.h"

#include <string>

inline void routeToStandIn(devservice::DevService& service) {
    ServiceProfile::setCurrent(ServiceProfile::fromFile(service.effectiveProfilePath()));
    VLHTTPManager::defaultManager().resetForTesting();
    auto profile = ServiceProfile::current();
    platform::HttpClient::shared().setResolveMap(profile->resolveMap());
    platform::HttpClient::shared().setCaBundle(profile->caBundle());
}

inline void signInAtStandIn(devservice::DevService& service, const std::string& uid,
                            const std::string& nickName = {}) {
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = uid;
    info.sid = service.state().openSession(uid);
    if (!nickName.empty())
        info.nickName = nickName;
}
