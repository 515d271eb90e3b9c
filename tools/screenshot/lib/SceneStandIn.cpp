/*
 * Connects the app's shared networking objects to a local service and logs a user in there. The
 * login uses the app's own manager, so pointAppAtStandIn() has to come first.
 */
#include "SceneStandIn.h"

#include "base/ServiceProfile.h"
#include "base/account/LoginManager.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/LoginRoutes.h"
#include "http/VLHTTPManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "ui/account/LoginRoads.h"

#include <map>
#include <string>

bool pointAppAtStandIn(devservice::LocalStandIn& local) {
    if (!local.started())
        return false;
    // The profile is replaced before the request manager is reset, so that what the manager reads
    // afterwards comes from the new one.
    ServiceProfile::setCurrent(ServiceProfile::fromFile(local.service().effectiveProfilePath()));
    VLHTTPManager::defaultManager().resetForTesting();
    std::map<std::string, std::string> resolve;
    for (const auto& [host, address] : local.service().effectiveProfile().json()["resolve"].items())
        resolve[host] = address;
    platform::HttpClient::shared().setResolveMap(resolve);
    platform::HttpClient::shared().setCaBundle(local.service().caPemPath());
    return true;
}

bool logInSeededUser() {
    LoginManager::setLoginRoads(std::make_shared<LoginRoads>());
    bool answered = false, loggedIn = false;
    LoginManager::defaultManager().loginByZuvoAccount(
        devservice::LoginRoutes::kSeededUserName, devservice::LoginRoutes::kSeededPassword,
        [&](bool success, const std::optional<std::string>&, const std::optional<std::string>&) {
            answered = true;
            loggedIn = success;
        });
    // Turns the run loop until the callback has answered; if the limit passes first, loggedIn is
    // still false.
    platform::RunLoop::main().runUntil([&] { return answered; }, 20);
    return loggedIn;
}
