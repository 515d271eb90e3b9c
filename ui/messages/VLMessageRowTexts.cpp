#include "ui/messages/VLMessageRowTexts.h"

#include "base/model/MessageInfo.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/Utf16.h"

namespace {

constexpr size_t kShownWorkNameLength = 10;

std::string text(const std::optional<std::string>& value) {
    return value.value_or("");
}

std::string levelUp(const MessageInfo& info) {
    // The quotes around the level belong to the text.
    return platform::FormatString(info.gradeType == 1 ? "您的人气值已成功升级至\"LV%ld\""
                                                      : "您的财富值已成功升级至\"LV%ld\"",
                                  static_cast<long>(info.level));
}

std::optional<std::string> familyTitle(const MessageInfo& info) {
    switch (info.ftype) {
    case VLFamilyNoticeKindApplicants:
        return platform::FormatString("有%ld个用户申请加入你的家族，快去处理吧",
                                      static_cast<long>(info.fnum));
    case VLFamilyNoticeKindCreated:
        return "恭喜你，你创建家族成功!你现在可以查看你的家族了";
    case VLFamilyNoticeKindCreationRefused:
        return platform::FormatString(
            "很抱歉通知你，你创建的家族没有通过申请，原因是:%@,有任何问题你可以联系客服", text(info.reason));
    case VLFamilyNoticeKindApplicationAccepted:
        return platform::FormatString("%@家族同意你的申请请求,你现在已经是%@家族中的一员了", text(info.fname),
                                      text(info.fname));
    case VLFamilyNoticeKindApplicationRefused:
        return platform::FormatString("%@拒绝了你的申请,你可以尝试加入其他家族", text(info.fname));
    case VLFamilyNoticeKindHandOver:
        if (info.ftranstype == 1)
            return platform::FormatString("您已成为%@家族的族长！", text(info.fname));
        if (info.ftranstype == 2)
            return "家族长移交成功！";
        return std::nullopt;
    case VLFamilyNoticeKindHandOverRefused:
        return platform::FormatString("抱歉！家族长移交未被审核通过！理由:%@", text(info.reason));
    case VLFamilyNoticeKindPostComment:
        return platform::FormatString("%@评论了你在家族的发帖，去看看吧", text(info.nickname));
    case VLFamilyNoticeKindCommentReply:
        return platform::FormatString("%@回复了你的评论，去看看吧", text(info.nickname));
    case VLFamilyNoticeKindGroupMessage:
        return platform::FormatString("%@发来一条家族群消息，点击查看详情", text(info.nickname));
    case VLFamilyNoticeKindDividend:
        return "恭喜你获得家族分红，点击查看分红详情";
    default:
        return std::nullopt;
    }
}

std::optional<std::string> systemTitle(const MessageInfo& info) {
    switch (info.mtype) {
    case 5:
        return levelUp(info);
    case 6:
        return text(info.content);
    case 100:
        if (info.commentType == 1)
            return platform::FormatString("你在《%@》的贵宾席已经被无情占领", text(info.wname));
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<VLMessageRowTexts::Notice> VLMessageRowTexts::notice(const MessageInfo& info) {
    switch (info.messageType) {
    case VLOtherMessageKindFollow:
        return Notice{platform::FormatString("%@开始关注了你, 快去看看吧~", text(info.nickname)), {}, false};
    case VLOtherMessageKindComment:
        return Notice{info.commentType == 1 ? "作品评论" : "评论回复",
                      platform::FormatString("%@:%@", text(info.nickname), text(info.content)), false};
    case VLOtherMessageKindShare:
        return Notice{platform::FormatString("%@分享了您的作品《%@》, 快去看看吧~", text(info.nickname),
                                             text(info.wname)),
                      {},
                      false};
    case VLOtherMessageKindLevelUp:
        return Notice{levelUp(info), {}, false};
    case VLOtherMessageKindFamily:
        if (auto title = familyTitle(info))
            return Notice{*title, {}, info.ftype == VLFamilyNoticeKindDividend};
        return std::nullopt;
    case VLOtherMessageKindSystem:
        if (auto title = systemTitle(info))
            return Notice{*title, {}, false};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::string VLMessageRowTexts::giftTitle(const MessageInfo& info) {
    return platform::FormatString("%@给你的作品", text(info.nickname));
}

std::string VLMessageRowTexts::giftOpus(const MessageInfo& info) {
    const std::string name = text(info.wname);
    if (auto shortName = prefixWhenLonger(name, kShownWorkNameLength))
        return platform::FormatString("《%@...》送了%ld个%@", *shortName, static_cast<long>(info.gnum),
                                      text(info.gname));
    return platform::FormatString("《%@》送了%ld个%@", name, static_cast<long>(info.gnum), text(info.gname));
}

std::string VLMessageRowTexts::giftGain(const MessageInfo& info) {
    return platform::FormatString("你的账号获得了%ld个金币+%ld个贝壳", static_cast<long>(info.fqc),
                                  static_cast<long>(info.fbk));
}

std::optional<std::string> VLMessageRowTexts::prefixWhenLonger(const std::string& text, size_t count) {
    // Counted in the toolkit's characters (UTF-16 units), as every text length is.
    if (platform::Utf16::length(text) <= count)
        return std::nullopt;
    std::string prefix = text.substr(0, platform::Utf16::byteOffset(text, count));
    // A character of two units across the cut stays out whole.
    if (count > 0 && platform::Utf16::length(prefix) > count)
        prefix = text.substr(0, platform::Utf16::byteOffset(text, count - 1));
    return prefix;
}
