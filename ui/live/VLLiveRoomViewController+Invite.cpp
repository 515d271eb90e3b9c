// The bottom bar's gift, queue and invite buttons, and sharing the room to
// the chat and social apps.
#include "ui/live/VLLiveRoomViewController.h"

#include "app/neighbours/IShareManager.h"
#include "app/neighbours/IVLSendGiftViewController.h"
#include "app/neighbours/VLGiftNeighbours.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/VLLog.h"
#include "base/account/LoginManager.h"
#include "base/base64/VLBase64.h"
#include "base/model/VLMicOrderInfo.h"
#include "base/ServiceProfile.h"
#include "base/category/UIImage+Extended.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Alert/VLModelessView.h"
#include "ui/Common/Views/VLActionSheet.h"
#include "ui/Common/Views/VLShareClientCheck.h"

namespace {

constexpr uint64_t kRoomGifts = 2;
// Used twice for the sheet: as its height and as the distance of its upper edge from the bottom of
// the view, so its lower edge meets the view's. In a view 568 points high it starts at 248 and
// ends at 248 + 320 = 568.
constexpr double kInviteSheetTop = 320;
// The share kind of a web page.
constexpr int kWebPageShare = 2;
constexpr const char* kShareTitle = "澜韵";
constexpr const char* kShareText = "我正在和小伙伴在#澜韵#KTV包房里唱歌，嗨翻天了，就差你了，快来吧～～ ";

// The values are joined as they are, without escaping, so a source has to be a plain word free of
// "&" and "=". User 42 sharing to QQ gives "uid=42&source=qq&page=liveroom".
std::string linkParams(const char* source) {
    return "uid=" + LoginManager::defaultManager().getUID() + "&source=" + source + "&page=liveroom";
}

} // namespace

void VLLiveRoomViewController::sendGiftBtnClick() {
    if (!checkLoginState())
        return;
    // The modeless view and the gift controller are built together on the first tap and kept.
    // Later taps skip this block and show the same panel again, so the delegates are set once.
    if (!m_modelessView) {
        m_modelessView = std::make_shared<VLModelessView>(view()->bounds());
        m_modelessView->setDelegate(std::static_pointer_cast<VLModelessViewDelegate>(strongSelf()));
        m_sendGiftViewCtrl = VLGiftNeighbours::makeSendGiftViewController(kRoomGifts);
        if (auto panel = giftPanel())
            panel->setSendGiftViewDelegate(std::static_pointer_cast<VLSendGiftViewCtrlDelegate>(strongSelf()));
    }
    auto panel = giftPanel();
    if (!panel)
        return;
    // With an empty queue the panel keeps whatever receiver it had.
    if (!m_micInfoList.empty())
        panel->setUserID(m_micInfoList.front()->uid.value_or(""));
    // The panel outlives one showing, so room and count are set again each time; a count left from
    // the last showing would otherwise still stand.
    panel->setRoomID(m_rid);
    panel->setSendToUserGiftCount(0);

    m_modelessView->presentPanel(m_sendGiftViewCtrl->view(), view(), view()->bounds().size.height);
}

// Both objects stay alive after the panel is dismissed, which lets sendGiftBtnClick present them
// again without building anything.
void VLLiveRoomViewController::touchBackground(VLModelessView&) {
    if (!m_sendGiftViewCtrl || !m_modelessView)
        return;
    m_modelessView->dismissPanel(m_sendGiftViewCtrl->view(), view(), view()->bounds().size.height);
}

// Null both before the first tap on the gift button and when the controller does not implement the
// panel interface, so callers test the result before use.
std::shared_ptr<IVLSendGiftViewController> VLLiveRoomViewController::giftPanel() const {
    return std::dynamic_pointer_cast<IVLSendGiftViewController>(m_sendGiftViewCtrl);
}

void VLLiveRoomViewController::sortBtnClick() {
    if (!checkLoginState())
        return;
    // A missing library survives the cast as a null screen and is tested again before the push.
    // The flag is set ahead of the push, so it is in place by the time the screen appears.
    auto library = VLNeighbours::shared().makeMusicViewController();
    if (auto screen = std::dynamic_pointer_cast<BaseViewController>(library))
        screen->setFromLiveRoomMic(true);
    if (auto* navigation = navigationController(); navigation && library)
        navigation->pushViewController(library, true);
}

void VLLiveRoomViewController::inviteFriendsBtnClick() {
    if (!checkLoginState())
        return;
    const CGSize size = view()->bounds().size;
    m_inviteSheet = std::make_shared<VLActionSheet>(
        CGRectMake(0, size.height - kInviteSheetTop, size.width, kInviteSheetTop), 2);
    // Pictures and titles pair by position. Their order also decides the index that didSelectItem
    // hands on, so an item cannot be moved here alone.
    m_inviteSheet->setContentWithImageArray({"weixinShare", "weixinFriendsShare", "qqFriend", "qqZone", "sinaShare"},
                                            {"微信好友", "微信朋友圈", "QQ好友", "QQ空间", "新浪微博"});
    m_inviteSheet->setDelegate(std::static_pointer_cast<VLActionSheetDelegate>(strongSelf()));
    m_inviteSheet->showInView(view());
}

void VLLiveRoomViewController::didSelectItem(VLActionSheet&, long index) {
    // The callbacks hold the controller strongly, so it stays alive for as long as any of them is
    // kept.
    auto self = strongSelf();
    VLShareClientCheck::shareToItem(index, {[self](bool toFriend) { self->shareUseWeiXinWithFriends(toFriend); },
                                            [self](bool toZone) { self->shareUseTencentToZone(toZone); },
                                            [self] { self->shareUseSina(); }});
}

std::string VLLiveRoomViewController::sharedURLStringWithParams(const std::string& params) {
    // The parameters are encoded as a whole into the single value s, so their "&" signs do not
    // split the outer address into further parameters.
    return ServiceProfile::current()->baseUrl("share") + "/downRewriteC?s=" + VLBase64::Base64Encode(params);
}

void VLLiveRoomViewController::shareUseWeiXinWithFriends(bool toFriend) {
    const std::string link =
        sharedURLStringWithParams(linkParams(toFriend ? "WXSceneSession" : "WXSceneTimeline"));
    // A chat gets the short title with the long text beneath it; the timeline gets the long text
    // as its title too. The outcome is logged and not shown to the user from here.
    VLNeighbours::shared().shareManager()->shareWeiXinInAPP(
        kWebPageShare, toFriend ? kShareTitle : kShareText, link, link, kShareText, imageFromCacheWithName("logo"),
        toFriend, [](bool success) { VLLOG(success ? "分享到微信成功" : "分享到微信失败"); });
}

void VLLiveRoomViewController::shareUseTencentToZone(bool toZone) {
    const std::string link = sharedURLStringWithParams(linkParams(toZone ? "qqzone" : "qq"));
    // For the zone the link is also written into the description, besides being passed as the link
    // itself. A QQ chat gets the plain text.
    const std::string description = toZone ? std::string(kShareText) + "下载地址：" + link : kShareText;
    VLNeighbours::shared().shareManager()->shareQQInAPP(
        kWebPageShare, kShareTitle, link, description, imageFromCacheWithName("logo"), toZone,
        [](bool success) { VLLOG(success ? "分享成功" : "分享失败"); });
}

void VLLiveRoomViewController::shareUseSina() {
    const std::string link = sharedURLStringWithParams(linkParams("sinaweibo"));
    // This call has no separate argument for a link, so the address is appended to the text.
    VLNeighbours::shared().shareManager()->shareWeiBoInAPPWithText(
        kShareText + link, imageFromCacheWithName("logo"),
        [](bool success) { VLLOG(success ? "分享成功" : "分享失败!"); });
}
