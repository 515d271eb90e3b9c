#include "ui/family/VLFamilyPrompts.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "http/VLHTTPBaseModel.h"
#include "platform/foundation/Json.h"

void VLFamilyPrompts::showLoginPrompt() {
    VLAlertView::shareAlertView().showChoiceAlert("您还没有登录，现在去登录?", [](long index) {
        if (index != 1)
            return;
        auto login = VLNeighbours::shared().makeLoginViewController();
        if (auto navigation = VLAppDelegate::rootNavController(); navigation && login)
            navigation->pushViewController(login, true);
    });
}

void VLFamilyPrompts::endLoadingAfterFailure(const NSErrorPtr& error) {
    if (!VLHTTPBaseModel::carriesServerStatus(error))
        VLAlertView::dismiss();
}

std::string VLFamilyPrompts::replyMessage(const nlohmann::json& reply) {
    const nlohmann::json* msg = platform::Json::find(reply, "msg");
    auto text = msg ? platform::Json::stringValue(*msg) : std::nullopt;
    return text ? stringDecode(*text).value_or(*text) : std::string();
}
