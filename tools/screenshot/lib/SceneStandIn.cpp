#include "SceneStandIn.h"

#include "base/ServiceProfile.h"
#include "devservice/server/LocalStandIn.h"
#include "http/VLHTTPManager.h"
#include "platform/net/HttpClient.h"

#include <map>
#include <string>

bool pointAppAtStandIn(devservice::LocalStandIn& local) {
    if (!local.started())
        return false;
    ServiceProfile::setCurrent(ServiceProfile::fromFile(local.service().effectiveProfilePath()));
    VLHTTPManager::defaultManager().resetForTesting();
    std::map<std::string, std::string> resolve;
    for (const auto& [host, address] : local.service().effectiveProfile().json()["resolve"].items())
        resolve[host] = address;
    platform::HttpClient::shared().setResolveMap(resolve);
    platform::HttpClient::shared().setCaBundle(local.service().caPemPath());
    return true;
}
