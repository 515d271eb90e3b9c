// Addresses and payloads that reach the app from outside: any text after one
// of the schemes the app registers (the social SDKs' answers, the payment
// return, a sibling app's launch, the app's own links), the older entry
// without a scheme, and a remote notification's payload, tapped or not. The
// delegate routes them as the app's does; nothing crashes, and a scheme the
// app does not own is never handled.
#include "app/Links/VLNotificationRouter.h"
#include "app/Links/VLOpenURLRouter.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "platform/ui/UIApplication.h"
#include "ui/gifts/VLAlixPayService.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class Delegate : public UIApplicationDelegate {
public:
    bool openURL(UIApplication& application, const std::string& url, const std::string&) override {
        return VLOpenURLRouter::openURL(application, url);
    }
    bool handleOpenURL(UIApplication&, const std::string& url) override {
        return VLOpenURLRouter::handleOpenURL(url);
    }
    void didReceiveRemoteNotification(UIApplication&, const nlohmann::json& userInfo) override {
        VLNotificationRouter::displayNotificationWithUserInfo(userInfo);
    }
};

// The app's own scheme first, then the others in the table's order, so a
// seed's first byte keeps its meaning whatever sibling apps the bundle names.
const std::vector<std::string>& schemes() {
    static const std::vector<std::string> made = [] {
        ServiceProfile::setCurrent(ServiceProfile::fromFile(ServiceProfile::defaultPath()));
        VLNeighbours::shared().setAlixPayOpenURLHandler(VLAlixPayService::handleOpenURL);
        static auto delegate = std::make_shared<Delegate>();
        UIApplication::sharedApplication().setDelegate(delegate);
        auto table = VLOpenURLRouter::schemes();
        table.insert(table.begin(), table.back());
        table.pop_back();
        return table;
    }();
    return made;
}

} // namespace

// Input: a byte choosing the entry (low seven bits: 0 a notification, tapped
// when the high bit is set; 1 the older entry; 2 a scheme of no one's; 3 on
// the schemes the app owns, its own first), then the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& owned = schemes();
    if (size < 1)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    auto& application = UIApplication::sharedApplication();
    const size_t choice = (data[0] & 0x7F) % (owned.size() + 3);
    if (choice == 0) {
        auto payload = nlohmann::json::parse(rest, nullptr, false);
        if (!payload.is_discarded())
            application.receiveRemoteNotification(payload, data[0] & 0x80);
    } else if (choice == 1) {
        application.delegate()->handleOpenURL(application, rest);
    } else if (choice == 2) {
        if (VLOpenURLRouter::openURL(application, "x" + owned.front() + ":" + rest))
            std::abort();
    } else {
        application.delegate()->openURL(application, owned[choice - 3] + ":" + rest, "");
    }
    return 0;
}
