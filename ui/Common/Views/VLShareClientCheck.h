#pragma once

#include <functional>

// Before a share to the item of a share sheet (0 WeChat chat, 1 WeChat
// timeline, 2 QQ, 3 Qzone, 4 Weibo): whether the platform's app can take
// it. A missing or too old app is told in an alert "提示" with "确定".
class VLShareClientCheck {
public:
    static constexpr const char* kNoWeChat = "您还未安装微信";
    static constexpr const char* kOldWeChat = "您当前微信版本不支持分享，请升级后再试！";
    static constexpr const char* kNoQQ = "您还未安装QQ";
    static constexpr const char* kOldQQ = "您当前的QQ版本不支持分享，请升级后再试！";

    // Weibo needs no app; an index outside the sheet is refused quietly.
    static bool check(long index);
    // The same answer without the alert.
    static bool ready(long index);

    // What a screen shares through: to WeChat (true: the chat, false: the
    // timeline), to QQ (true: Qzone, false: a QQ chat) and to Weibo.
    struct Targets {
        std::function<void(bool toFriend)> weiXin;
        std::function<void(bool toZone)> tencent;
        std::function<void()> sina;
    };
    // Checks the item's app (with the alert) and shares through its target.
    static void shareToItem(long index, const Targets& targets);

private:
    static void showClientAlert(const char* message);
};
