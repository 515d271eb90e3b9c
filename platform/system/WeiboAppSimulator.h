#pragma once

#include "platform/system/PlatformAppSimulator.h"

namespace platform {

// The Weibo app: authorises the signed-in Weibo account for the asking app
// (the token comes from Weibo's side of the service) and takes posts; it
// answers on "wb" + the app key.
class WeiboAppSimulator : public PlatformAppSimulator {
public:
    static constexpr const char* kDefaultAccount = "wb_lyra";

    WeiboAppSimulator();

protected:
    void respond(const Request& request, const Script& script) override;
    std::string question(const Request& request) const override;

private:
    void authorise(const Request& request, const Script& script);
};

} // namespace platform
