// The gift panel of the play centre: sent over a dimmed screen to the work
// on show, with the card's gift counter, the VIP seats and the sender's
// balance brought up to date afterwards.
#include "ui/works/NowPlayingSongViewController.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/VLGiftNeighbours.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/model/OpusInfo.h"
#include "http/VLHTTPFactory.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "ui/Common/Alert/VLModelessView.h"
#include "ui/works/VLUserInfoTableViewCell.h"

namespace {

// The panel's setting for gifts to a work.
constexpr uint64_t kWorkGifts = 1;

} // namespace

void NowPlayingSongViewController::initGiftButton() {
    if (!m_sendGiftBtn)
        return;
    std::weak_ptr<UIResponder> weak = weak_from_this();
    m_sendGiftBtn->addTarget(
        this,
        [weak](UIControl&, UIEvent*) {
            if (auto self = actionTarget(weak))
                self->sendGiftBtnClick();
        },
        UIControlEventTouchUpInside);
}

std::shared_ptr<IVLSendGiftViewController> NowPlayingSongViewController::giftPanel() const {
    return std::dynamic_pointer_cast<IVLSendGiftViewController>(m_sendGiftViewCtrl);
}

void NowPlayingSongViewController::sendGiftBtnClick() {
    if (!checkLoginState())
        return;
    auto self = actionTarget(weak_from_this());
    if (!m_modelessView) {
        m_modelessView = std::make_shared<VLModelessView>(view()->bounds());
        m_modelessView->setDelegate(std::static_pointer_cast<VLModelessViewDelegate>(self));
    }
    if (!m_sendGiftViewCtrl) {
        m_sendGiftViewCtrl = VLGiftNeighbours::makeSendGiftViewController(kWorkGifts);
        if (auto panel = giftPanel())
            panel->setSendGiftViewDelegate(std::static_pointer_cast<VLSendGiftViewCtrlDelegate>(self));
    }
    auto panel = giftPanel();
    if (!panel)
        return;
    if (m_opusInfo) {
        panel->setSendToUserGiftCount(0);
        panel->setUserID(platform::FormatString("%ld", m_opusInfo->uid));
        panel->setWorkID(platform::FormatString("%ld", m_opusInfo->kid));
        if (m_isSendGiftFansListNeedReloading) {
            panel->reloadFansList();
            m_isSendGiftFansListNeedReloading = false;
        }
    }
    m_modelessView->presentPanel(m_sendGiftViewCtrl->view(), view(), screenSize().height);
}

// The panel slides away first; what was sent is then counted on the card and
// the givers are asked again.
void NowPlayingSongViewController::touchBackground(VLModelessView&) {
    if (!m_sendGiftViewCtrl || !m_modelessView)
        return;
    std::weak_ptr<UIResponder> weak = weak_from_this();
    m_modelessView->dismissPanel(m_sendGiftViewCtrl->view(), view(), screenSize().height, [weak] {
        if (auto self = actionTarget(weak))
            self->giftPanelClosed();
    });
}

// The detail answers for the work it was asked for: a work that changed
// meanwhile keeps its own. An answer that is no record says so; a record
// short of keys leaves the ones it lacks as they were (the media address
// that collecting and sharing need, for one).
void NowPlayingSongViewController::giftPanelClosed() {
    auto panel = giftPanel();
    const int64_t sent = panel ? panel->sendToUserGiftCount() : 0;
    if (sent <= 0 || !m_opusInfo)
        return;
    if (m_userInfoCell)
        m_userInfoCell->increaseLabelCountWithType(VLUserInfoTableViewCell::kGift, sent);
    std::weak_ptr<UIResponder> weak = weak_from_this();
    const uint64_t generation = m_generation;
    VLHTTPFactory::defaultWorkModel().fetchOpusDetailInfoWithId(
        m_opusInfo->kid,
        [weak, generation](const std::optional<nlohmann::json>& reply) {
            auto self = actionTarget(weak);
            if (!self || self->m_generation != generation)
                return;
            if (!reply || !reply->is_object()) {
                VLAlertView::showTextHUD("数据获取失败");
                return;
            }
            self->m_opusDetailInfo.update(*reply);
            if (self->m_tableView)
                self->m_tableView->reloadSections({kVipTitleSection, kVipSeatSection},
                                                  UITableViewRowAnimation::Fade);
        },
        [](const NSErrorPtr&) { VLAlertView::showTextHUD("数据获取失败"); });
}

void NowPlayingSongViewController::didSelectFansWithUID(const std::string& uid, const std::string& nickName) {
    if (m_modelessView)
        touchBackground(*m_modelessView);
    auto screen = VLNeighbours::shared().makePersonHomePageViewController();
    auto homePage = std::dynamic_pointer_cast<IPersonHomePageViewController>(screen);
    auto navigation = VLAppDelegate::rootNavController();
    if (!homePage || !navigation)
        return;
    homePage->loadDataWithUID(uid, nickName);
    navigation->pushViewController(screen, true);
}

// Gifts to one's own work come back as income, so the balance is asked again.
void NowPlayingSongViewController::didSendGiftSuccess(int64_t) {
    auto& login = LoginManager::defaultManager();
    const int64_t user = std::atoll(login.getUID().c_str());
    if (user >= 1 && m_opusInfo && user == m_opusInfo->uid)
        login.fetchRemainQCValue();
}
