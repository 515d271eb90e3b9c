// Sharing the work on show to WeChat, QQ, Qzone and Weibo, and what follows
// a share that went through: the statistics line, the report to the
// service, the card's share counter, the day's reward mark and the festive
// red packet.
#include "ui/works/NowPlayingSongViewController.h"

#include "app/neighbours/IShareManager.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/BeltoLog.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/Tools/VLLog.h"
#include "base/account/LoginManager.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/model/OpusInfo.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageManager.h"
#include "platform/ui/UIImageView.h"
#include "ui/Common/Views/VLShareClientCheck.h"
#include "ui/works/VLUserInfoTableViewCell.h"

#include <cstdlib>

namespace {

// The statistics action of a share from the play centre.
constexpr uint64_t kShareLogAction = 5004;
constexpr long kSheetRows = 2;
constexpr double kSheetHeight = 320;
constexpr const char* kShareHint =
    "每天第一次成功分享作品获得10金币\n（分享到微信好友和QQ好友成功后\n请点击返回澜韵）";

// One target of the sheet, at its index: the share page's "?source="
// platform, the platform the service's report names, and the statistics line's.
struct ShareTarget {
    // Both texts go to the sheet in table order, the icon as an image name.
    const char* title;
    const char* icon;
    // The three numberings are separate and must not be exchanged: Weibo is 2 for the page, 5 for
    // the report and 2 for the statistics.
    int64_t pagePlatform;
    int32_t reportPlatform;
    int statisticsPlatform;
};
// The order is the order of the items on the sheet, and didSelectItem passes on the bare index, so
// a row cannot be moved on its own.
constexpr ShareTarget kTargets[] = {
    {"微信好友", "weixinShare", 0, 1, 0}, {"微信朋友圈", "weixinFriendsShare", 1, 2, 1},
    {"QQ好友", "qqFriend", 4, 4, 4},      {"QQ空间", "qqZone", 3, 3, 3},
    {"新浪微博", "sinaShare", 2, 5, 2},
};
// Positions in kTargets. They must follow any change in its order, or a share would carry another
// target's link and report numbers.
constexpr long kWeChatFriends = 0;
constexpr long kWeChatTimeline = 1;
constexpr long kQQFriends = 2;
constexpr long kQzone = 3;
constexpr long kWeibo = 4;

// Gives null once the screen is gone. The cast is unchecked, so the pointer must come from a
// NowPlayingSongViewController.
std::shared_ptr<NowPlayingSongViewController> screenOf(const std::weak_ptr<UIResponder>& weakSelf) {
    return std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock());
}

} // namespace

void NowPlayingSongViewController::shareBtnClick() {
    // Without a login nothing is pinned and no sheet opens.
    if (!checkLoginState())
        return;
    // The choice may come after the list moved on: what is shared and
    // reported is the work on show now.
    m_shareOpusInfo = m_opusInfo;
    m_shareOpusDetail = m_opusDetailInfo;
    // With no work on show the old id stays, but m_shareOpusInfo is then null and didSelectItem
    // goes no further.
    if (m_opusInfo)
        m_shareOpusID = m_opusInfo->kid;
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    // The sheet sits at the bottom over the full width: on a screen 568 points high it starts at
    // 248.
    auto sheet = std::make_shared<VLActionSheet>(
        CGRectMake(0, screen.height - kSheetHeight, screen.width, kSheetHeight), kSheetRows);
    sheet->setHintText(kShareHint);
    std::vector<std::string> icons;
    std::vector<std::string> titles;
    for (const ShareTarget& target : kTargets) {
        icons.emplace_back(target.icon);
        titles.emplace_back(target.title);
    }
    sheet->setContentWithImageArray(icons, titles);
    sheet->setDelegate(std::dynamic_pointer_cast<VLActionSheetDelegate>(shared_from_this()));
    sheet->showInView(view());
    m_shareSheet = sheet;
}

// Without a work pinned when the sheet opened there is nothing to share.
void NowPlayingSongViewController::didSelectItem(VLActionSheet&, long index) {
    if (!m_shareOpusInfo)
        return;
    // The flags have opposite senses: true means friends for WeChat but the public space for QQ.
    // Weibo has a single target and needs none.
    VLShareClientCheck::shareToItem(index, {[this](bool toFriends) { shareUseWeiXinWithFriends(toFriends); },
                                            [this](bool toZone) { shareUseTencentToZone(toZone); },
                                            [this] { shareUseSina(); }});
}

// Needs a pinned work, which didSelectItem has checked before any share starts. The argument is a
// target's pagePlatform, not its report number.
std::string NowPlayingSongViewController::shareLink(int64_t platform) const {
    return VLUrlUtilFactory::defaultOtherUrlUtil().buildGetShareURLString(m_shareOpusInfo->kid, platform);
}

// Chooses between the "my song" and "a song by" wording. The account id is text and is read as a
// number; text without leading digits counts as 0.
bool NowPlayingSongViewController::isSharingOwnWork() const {
    return m_shareOpusInfo->uid == std::atoll(LoginManager::defaultManager().getUID().c_str());
}

// QQ and Weibo shares are dropped without this detail. The WeChat share does not ask for it.
bool NowPlayingSongViewController::hasSharedDetail() const {
    return m_shareOpusDetail.is_object() && !m_shareOpusDetail.empty();
}

// Passes the media address from the work's detail along with the page link, and uses an empty
// address when the detail yields none.
void NowPlayingSongViewController::shareUseWeiXinWithFriends(bool toFriends) {
    auto share = VLNeighbours::shared().shareManager();
    if (!share)
        return;
    const ShareTarget& target = kTargets[toFriends ? kWeChatFriends : kWeChatTimeline];
    const OpusInfo& opus = *m_shareOpusInfo;
    const std::string media = stringDecode(platform::Json::getString(m_shareOpusDetail, "url")).value_or("");
    // The owner's picture as the image cache keeps it on disk, else the app's.
    const std::string owner = opus.userpic.value_or("");
    auto picture =
        owner.empty() ? nullptr : platform::WebImageCache::sharedImageCache().imageFromDiskCache(owner);
    if (!picture)
        picture = imageFromCacheWithName("defaultImage");
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // The kind is 0 for video and 1 for audio here, the reverse of the QQ call.
    share->shareWeiXinInAPP(opus.isVideo ? 0 : 1, opus.title.value_or(""), shareLink(target.pagePlatform),
                            VLGlobalFunc::trimSafetyChainWithOriUrl(media), opus.uname.value_or(""), picture,
                            toFriends, [weakSelf, target](bool success) {
                                // A share that failed, or that ended after the screen had gone, is
                                // neither reported nor logged.
                                auto self = screenOf(weakSelf);
                                if (!self || !success)
                                    return;
                                self->shareSuccessEventToPlatForm(target.reportPlatform);
                                BeltoLog::sendShareLog(kShareLogAction, false, target.statisticsPlatform);
                            });
}

// Sends the title, a sentence of description and the address of the owner's picture; unlike the
// WeChat share, it loads no image itself.
void NowPlayingSongViewController::shareUseTencentToZone(bool toZone) {
    auto share = VLNeighbours::shared().shareManager();
    if (!share || !hasSharedDetail())
        return;
    const ShareTarget& target = kTargets[toZone ? kQzone : kQQFriends];
    const OpusInfo& opus = *m_shareOpusInfo;
    const std::string title = opus.title.value_or("");
    const std::string description =
        isSharingOwnWork() ? platform::FormatString("快来听听我唱的歌《%@》，请大家支持我哟！！", title)
                           : platform::FormatString("我分享了 %@ 唱的《%@》，真是太棒了！！快来听听！！",
                                                    opus.uname.value_or(""), title);
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    share->shareQQInAPP(opus.isVideo ? 1 : 0, title, shareLink(target.pagePlatform), description,
                        opus.userpic.value_or(""), toZone, [weakSelf, target](bool success) {
                            auto self = screenOf(weakSelf);
                            if (!self || !success)
                                return;
                            self->shareSuccessEventToPlatForm(target.reportPlatform);
                            BeltoLog::sendShareLog(kShareLogAction, false, target.statisticsPlatform);
                        });
}

// The first cover is fetched before the post; a cover that cannot be had
// leaves the post without a picture.
void NowPlayingSongViewController::shareUseSina() {
    auto share = VLNeighbours::shared().shareManager();
    if (!share || !hasSharedDetail())
        return;
    const ShareTarget& target = kTargets[kWeibo];
    const OpusInfo& opus = *m_shareOpusInfo;
    const std::string link = shareLink(target.pagePlatform);
    const std::string text =
        isSharingOwnWork()
            ? platform::FormatString("来听听我唱的歌《%@》，请大家支持我呦！！试听地址>>>%@",
                                     opus.title.value_or(""), link)
            : platform::FormatString("我分享了@%@ 唱的歌《%@》，真的太棒了！！快来听听！！试听地址>>>%@",
                                     opus.uname.value_or(""), opus.title.value_or(""), link);
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // The post may run long after this method has returned, so it holds copies of the text, the
    // numbers and the share manager, and only a weak pointer to the screen.
    auto post = [weakSelf, share, text, statistics = target.statisticsPlatform,
                 report = target.reportPlatform](const std::shared_ptr<UIImage>& cover) {
        share->shareWeiBoInAPPWithText(text, cover, [weakSelf, statistics, report](bool success) {
            auto self = screenOf(weakSelf);
            if (!self)
                return;
            // Of the three shares this is the only one that logs a failure; the user is told
            // nothing from here.
            if (!success) {
                VLLOG("分享失败");
                return;
            }
            BeltoLog::sendShareLog(kShareLogAction, false, statistics);
            self->shareSuccessEventToPlatForm(report);
        });
    };
    const std::string cover = opus.firstOpusCover().value_or("");
    // Without a cover address there is nothing to fetch, and the post goes out at once.
    if (cover.empty())
        return post(nullptr);
    // The error is not looked at: a failed fetch hands on a null image, and the post goes out all
    // the same.
    platform::WebImageManager::sharedManager().downloadImageWithURL(
        cover, 0, nullptr,
        [post](const std::shared_ptr<UIImage>& image, const NSErrorPtr&, platform::WebImageCacheType,
               const std::string&) { post(image); });
}

// The common end of all successful shares; it takes the report's platform number, not the page's
// or the statistics one.
void NowPlayingSongViewController::shareSuccessEventToPlatForm(int32_t platform) {
    // The reward date is written only if the mark was created. The view is hidden, not released,
    // so a later share writes the date again.
    if (m_shareBtnAnimatedView) {
        DBManagerFactory::getConfigDBManager()->updateRewardDate();
        m_shareBtnAnimatedView->setHidden(true);
    }
    fetchTransOpusDataToPlatForm(platform);
    fetchNewYearGift();
}

// The counter rises whatever the service answered, but only while the card
// still shows the work that was shared.
void NowPlayingSongViewController::fetchTransOpusDataToPlatForm(int32_t platform) {
    auto share = VLNeighbours::shared().shareManager();
    if (!share || !m_shareOpusInfo)
        return;
    const std::string comment =
        platform::FormatString("我刚刚听到%@唱的《%@》，绝对够赞！快来听听吧!",
                               m_shareOpusInfo->uname.value_or(""), m_shareOpusInfo->title.value_or(""));
    // The id is copied because another share may be pinned before the answer comes. If work 10 was
    // shared and the card now shows 11, the counter stays as it is.
    const int64_t shared = m_shareOpusID;
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    share->fetchTransOpusData(comment, platform, std::to_string(shared), [weakSelf, shared](bool) {
        auto self = screenOf(weakSelf);
        if (self && self->m_opusInfo && self->m_opusInfo->kid == shared && self->m_userInfoCell)
            self->m_userInfoCell->increaseLabelCountWithType(VLUserInfoTableViewCell::kForward);
    });
}

void NowPlayingSongViewController::fetchNewYearGift() {
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // The reward check waits for the callback from the red packet's view, and is skipped if the
    // screen has gone by then.
    VLNeighbours::shared().appearGiftMoneyInView(view(), true, [weakSelf] {
        if (auto self = screenOf(weakSelf))
            self->checkNewYearReward();
    });
}
