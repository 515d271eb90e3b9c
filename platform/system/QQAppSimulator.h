#pragma once

#include "platform/system/PlatformAppSimulator.h"

namespace platform {

// The QQ app: authorises the signed-in QQ account for the asking app (the
// token comes from QQ's side of the service) and takes shares to a chat or
// to Qzone; it answers on "tencent" + the app id.
class QQAppSimulator : public PlatformAppSimulator {
public:
    static constexpr const char* kDefaultAccount = "qq_lyra";

    QQAppSimulator();

protected:
    void respond(const Request& request, const Script& script) override;
    std::string question(const Request& request) const override;

private:
    void authorise(const Request& request, const Script& script);
};

} // namespace platform
