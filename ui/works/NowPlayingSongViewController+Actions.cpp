// What the listener does to the work on show and to its singer from the
// play centre.
#include "ui/works/NowPlayingSongViewController.h"

#include "app/Base/VLLoginPrompt.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/Root/VLSideViewController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/ISendMessageViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/BeltoLog.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "base/model/MySongInfo.h"
#include "base/model/OpusInfo.h"
#include "base/model/UserInfo.h"
#include "base/model/VLCollectionInfo.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "media/Core/Video/COnlineVideoPlayer.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"
#include "platform/system/IdleTimer.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Views/VLImagePlayerView.h"
#include "ui/works/PlayerBottomMenuBar.h"
#include "ui/works/VLCollectionManager.h"
#include "ui/works/VLUserInfoTableViewCell.h"

#include <utility>

namespace {

// The service's request kinds of these actions.
constexpr int kFollowKind = 71;
constexpr int kUnfollowKind = 72;
constexpr int kReportKind = 41;
// The statistics' action code of singing a work's song.
constexpr uint64_t kSingThisSongAct = 1010;

// The report sheet's reasons in their order, with the type the service stores.
struct ReportReason {
    const char* title;
    int64_t type;
};
constexpr ReportReason kReportReasons[] = {
    {"政治、色情、暴力、血腥", 1}, {"广告、垃圾虚假信息", 2}, {"版权问题", 3}, {"其它原因", 0}};

std::optional<std::string> encodedText(const std::optional<std::string>& text) {
    return text ? std::optional(stringEncode(*text)) : std::nullopt;
}

} // namespace

std::shared_ptr<NowPlayingSongViewController>
NowPlayingSongViewController::actionTarget(const std::weak_ptr<UIResponder>& weak) {
    return std::static_pointer_cast<NowPlayingSongViewController>(weak.lock());
}

// Every action of the play centre that needs a user asks here first.
bool NowPlayingSongViewController::checkLoginState() {
    return VLLoginPrompt::checkLoginState();
}

bool NowPlayingSongViewController::ownerIsUser() const {
    return m_opusInfo &&
           platform::FormatString("%ld", m_opusInfo->uid) == LoginManager::defaultManager().getUID();
}

// The answer names the singer it was asked for: when the work changed
// meanwhile, the card shows another singer and keeps its own state.
void NowPlayingSongViewController::payattBtnClick() {
    if (!checkLoginState() || !m_opusInfo || !m_userInfoCell)
        return;
    if (ownerIsUser()) {
        VLAlertView::showTextHUD("不能关注自己");
        return;
    }
    const bool follow = !m_userInfoCell->alreadyPayattion();
    auto& login = LoginManager::defaultManager();
    auto& urls = VLUrlUtilFactory::defaultFansAndPayattUrlUtil();
    const int64_t owner = m_opusInfo->uid;
    const std::string ownerText = platform::FormatString("%ld", owner);
    VLAlertView::showLoadingHUD(follow ? "关注中" : "取消关注");
    std::weak_ptr<UIResponder> weak = weak_from_this();
    VLHTTPFactory::defaultWorkModel().fetchJsonDataWithURL(
        follow ? urls.buildPayattURLString(ownerText, login.getUID(), login.getSID())
               : urls.buildCancelPayattURLString(ownerText, login.getUID(), login.getSID()),
        follow ? kFollowKind : kUnfollowKind,
        [weak, follow, owner](const std::optional<nlohmann::json>&) {
            VLAlertView::showSuccessHUD(follow ? "关注成功" : "取消关注成功");
            auto self = actionTarget(weak);
            if (self && self->m_opusInfo && self->m_opusInfo->uid == owner && self->m_userInfoCell)
                self->m_userInfoCell->setFollowState(follow);
        },
        [follow](const NSErrorPtr&) { VLAlertView::showErrorHUD(follow ? "关注失败!" : "取消关注失败!"); });
}

void NowPlayingSongViewController::sendMsgBtnClick() {
    if (!checkLoginState() || !m_opusInfo)
        return;
    auto app = VLAppDelegate::appDelegate();
    if (app && app->sideViewController())
        app->sideViewController()->hideSideViewController(true);
    if (ownerIsUser()) {
        VLAlertView::showTextHUD("不能给自己发消息");
        return;
    }
    auto owner = std::make_shared<UserInfo>();
    owner->uid = m_opusInfo->uid;
    owner->nickName = m_opusInfo->uname;
    owner->pic = m_opusInfo->userpic;
    auto screen = VLNeighbours::shared().makeSendMessageViewController();
    auto chat = std::dynamic_pointer_cast<ISendMessageViewController>(screen);
    auto navigation = VLAppDelegate::rootNavController();
    if (!chat || !navigation)
        return;
    chat->setUserInfo(owner);
    navigation->pushViewController(screen, true);
}

// No login is needed to look; the home page decodes the name itself.
void NowPlayingSongViewController::userPhotoBtnClick() {
    auto navigation = VLAppDelegate::rootNavController();
    if (!m_opusInfo || !navigation)
        return;
    auto screen = VLNeighbours::shared().makePersonHomePageViewController();
    auto homePage = std::dynamic_pointer_cast<IPersonHomePageViewController>(screen);
    if (!homePage)
        return;
    homePage->loadDataWithUID(platform::FormatString("%ld", m_opusInfo->uid), m_opusInfo->uname);
    navigation->pushViewController(screen, true);
}

// The menu under the top bar's "更多" button; while it is open the bars stay.
void NowPlayingSongViewController::moreBtnClick() {
    std::weak_ptr<UIResponder> weak = weak_from_this();
    const auto run = [weak](void (NowPlayingSongViewController::*action)()) {
        return [weak, action] {
            if (auto self = actionTarget(weak))
                ((*self).*action)();
        };
    };
    std::vector<PopupMenuItem> items;
    if (VLConfig::isOpenBarrage()) {
        const bool open = !m_imgPlayerView || m_imgPlayerView->isOpenBarrage();
        items.push_back(
            {open ? "关闭弹幕" : "打开弹幕", run(&NowPlayingSongViewController::openCloseBarrage)});
    }
    items.push_back({"举报作品", run(&NowPlayingSongViewController::reportBtnClick)});
    hidePlayerMenuDelay(0);
    m_moreMenu = std::make_shared<PopupMenu>(std::move(items));
    m_moreMenu->showInView(view(), CGRectMake(view()->bounds().size.width - 60, 0, 60, 50));
}

// The sheet reports the work on show when it opened, whatever plays by the time it is answered.
void NowPlayingSongViewController::reportBtnClick() {
    m_reportWid = m_opusInfo ? m_opusInfo->kid : 0;
    std::vector<std::string> titles;
    for (const auto& reason : kReportReasons)
        titles.emplace_back(reason.title);
    auto sheet = std::make_shared<UIActionSheet>(
        "", std::dynamic_pointer_cast<UIActionSheetDelegate>(shared_from_this()), "取消", "", titles);
    sheet->setTag(kReportSheetTag);
    sheet->setActionSheetStyle(UIActionSheetStyle::BlackTranslucent);
    sheet->showInView(m_tableView);
}

// A reason reports the work the sheet was opened for; the cancel button
// comes after the reasons and sends nothing.
void NowPlayingSongViewController::reportSheetClick(long buttonIndex) {
    const int64_t wid = std::exchange(m_reportWid, 0);
    if (buttonIndex < 0 || buttonIndex >= static_cast<long>(std::size(kReportReasons)) || wid <= 0)
        return;
    VLAlertView::showLoadingHUD("举报中");
    VLHTTPFactory::defaultWorkModel().fetchJsonDataWithURL(
        VLUrlUtilFactory::defaultWorkUrlUtil().buildGetReportURLString(0, wid,
                                                                       kReportReasons[buttonIndex].type, ""),
        kReportKind,
        [](const std::optional<nlohmann::json>&) {
            VLAlertView::showSuccessHUD("举报成功, 我们会尽快处理！");
        },
        [](const NSErrorPtr&) { VLAlertView::showErrorHUD("举报失败"); });
}

void NowPlayingSongViewController::singBtnClick() {
    iwantSingBtnClick();
}

// The sing screen fetches and sings the song itself; coming back, the work
// plays on only when it was playing here (viewWillAppear).
void NowPlayingSongViewController::iwantSingBtnClick() {
    if (!m_opusInfo)
        return;
    if (m_opusInfo->rid < 1) {
        VLAlertView::showTextHUD("找不到歌曲资源");
        return;
    }
    if (m_pPlayer) {
        m_prePlayStatus = m_pPlayer->GetPlayStatus();
        m_pPlayer->Pause();
        changePlayBtnImageWithState(false);
        platform::IdleTimer::setDisabled(false);
    }
    BeltoLog::sendCNTLog(kSingThisSongAct, 1);
    auto song = std::make_shared<MySongInfo>();
    song->rid = m_opusInfo->rid;
    // The work's record holds its texts decoded already.
    song->name = m_opusInfo->title;
    song->artist = m_opusInfo->artist;
    auto sing = VLNeighbours::shared().makeSingViewController(song);
    if (sing)
        presentViewController(std::make_shared<UINavigationController>(sing), true);
}

// Collecting needs the media address of the work's detail; uncollecting
// deletes the downloaded file too, so it asks first. The answer acts on the
// work it was asked for, and the button only while that work is on show.
void NowPlayingSongViewController::collectionBtnClick() {
    const nlohmann::json* url = platform::Json::find(m_opusDetailInfo, "url");
    const auto source = url ? platform::Json::stringValue(*url) : std::nullopt;
    if (!source || !m_opusInfo)
        return;
    const std::string wid = platform::FormatString("%ld", m_opusInfo->kid);
    auto store = VLCollectionManager::defaultManager();
    if (store->isCollected(wid)) {
        std::weak_ptr<UIResponder> weak = weak_from_this();
        VLAlertView::shareAlertView().showChoiceAlert(
            "取消收藏将会删除本地已下载的歌曲，是否确认取消?", "确认", [weak, wid](long index) {
                if (index != 1)
                    return;
                VLCollectionManager::defaultManager()->deleteCollectionItemWithWid(wid);
                auto self = actionTarget(weak);
                if (self && self->m_opusInfo && platform::FormatString("%ld", self->m_opusInfo->kid) == wid)
                    self->m_playBottomMenuBar->iwantSingBtn()->setSelected(false);
            });
        return;
    }
    auto info = std::make_shared<VLCollectionInfo>();
    info->wid = wid;
    // The collections keep title and singer as the service sends them and
    // decode them for display; the work's record holds them decoded.
    info->title = encodedText(m_opusInfo->title);
    info->artist = encodedText(m_opusInfo->uname);
    info->imageUrl = m_opusInfo->userpic;
    info->isVideo = m_opusInfo->isVideo;
    info->sourceUrl = stringDecode(*source).value_or(*source);
    if (store->addCollectionItem(info))
        m_playBottomMenuBar->iwantSingBtn()->setSelected(true);
}

// One more second heard; a work is reported once, when the tracker says it
// is due, and the report counts as one more listen on the card while the
// card still shows that work.
void NowPlayingSongViewController::countPlayLogSecond() {
    if (!m_pPlayer || !m_opusInfo)
        return;
    ++m_playLog.playDuration;
    if (!m_playLog.shouldSendPlayLogWithDuration(m_pPlayer->GetDuration()))
        return;
    m_playLog.updateWithWid(0);
    const int64_t wid = m_opusInfo->kid;
    std::weak_ptr<UIResponder> weak = weak_from_this();
    VLHTTPFactory::defaultWorkModel().uploadPlaybackLogToServer(
        wid,
        [weak, wid](const std::optional<nlohmann::json>&) {
            auto self = actionTarget(weak);
            if (self && self->m_userInfoCell && self->m_opusInfo && self->m_opusInfo->kid == wid)
                self->m_userInfoCell->increaseLabelCountWithType(VLUserInfoTableViewCell::kListen);
        },
        [](const NSErrorPtr&) {});
}
