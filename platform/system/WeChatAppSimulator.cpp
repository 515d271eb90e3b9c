/*
 * Plays the WeChat app's part in a share by turning the scripted decision into an error code. The
 * answer goes to the scheme named in the request's "appid" and repeats the request's id, so the
 * sender can match it.
 */
#include "platform/system/WeChatAppSimulator.h"

#include "platform/system/PlatformApps.h"
#include "platform/system/WXApi.h"

namespace platform {

WeChatAppSimulator::WeChatAppSimulator() : PlatformAppSimulator(PlatformApps::kWeChatScheme, "微信") {}

void WeChatAppSimulator::respond(const Request& request, const Script& script) {
    int code = BaseResp::WXSuccess;
    switch (script.decision) {
    case Decision::Cancel:
        code = BaseResp::WXErrCodeUserCancel;
        break;
    case Decision::Refuse:
        code = -4;
        break;
    case Decision::ErrorCode:
        code = script.errorCode;
        break;
    // A decision without a case of its own keeps the success code set above.
    default:
        break;
    }
    answer({request.field("appid"),
            request.action,
            {{"id", request.field("id")}, {"errcode", std::to_string(code)}}},
           script);
}

std::string WeChatAppSimulator::question(const Request& request) const {
    std::string where = request.field("scene") == "1" ? "朋友圈" : "聊天";
    return "发送到" + where + "：" + request.field("title");
}

} // namespace platform
