// The gift panel's detail bar, count picker, recharge and send flow, and the
// flying gift.
#include "ui/gifts/VLSendGiftViewController.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "http/VLHTTPFactory.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/VLAnimation/UIView+VLAnimation.h"
#include "ui/Common/VLAnimation/VLComplexAnimation.h"
#include "ui/gifts/VLGiftViewItem.h"
#include "ui/gifts/VLRechargeViewController.h"

namespace {

// The gift-giving request's code for a gift whose number of the day is used up.
constexpr int64_t kFreeGiftUsedUpCode = 210;
// Shared by the bar, the dimming layer and the picker, so that they move in step.
constexpr double kFadeSeconds = 0.3;

CGPoint detailViewCentre() {
    const CGSize screen = screenSize();
    return CGPointMake(screen.width / 2, screen.height / 2);
}

std::shared_ptr<UIWindow> keyWindow() {
    return UIApplication::sharedApplication().keyWindow();
}

// Changes only the vertical position; called inside an animation block it makes the view slide.
void moveTop(UIView& view, double top) {
    CGRect frame = view.frame();
    frame.origin.y = top;
    view.setFrame(frame);
}

} // namespace

// With the bar open, a tap on a tile closes it and does not switch gifts. Otherwise the tag is an
// index into m_giftInfoList, set by giftRowCell; blank tiles that fill up the last row carry tags
// past the end, which the range check drops.
void VLSendGiftViewController::giftClickEvent(const UIControl& tile) {
    if (m_bShowGiftDetailView) {
        hideGiftDetailView();
        return;
    }
    const long index = tile.tag();
    if (index >= 0 && index < static_cast<long>(m_giftInfoList.size()))
        showGiftDetailViewWithInfo(m_giftInfoList[static_cast<size_t>(index)]);
}

// Runs once, on the first showing; the views are then kept and reused. The picker starts just
// under the screen's bottom edge, and is reloaded only after its data source and delegate are set,
// since it asks them for its rows.
void VLSendGiftViewController::makeDetailViews() {
    const CGSize screen = screenSize();
    m_pickerView = std::make_shared<UIPickerView>(CGRectMake(0, screen.height, screen.width, kPickerHeight));
    m_pickerView->setBackgroundColor(HexColor(0xC1C1C1));
    m_pickerView->setRowHeight(44);
    m_pickerView->setDataSource(std::static_pointer_cast<UIPickerViewDataSource>(self()));
    m_pickerView->setDelegate(std::static_pointer_cast<UIPickerViewDelegate>(self()));
    m_pickerView->reloadAllComponents();
    m_giftDetailView = std::make_shared<VLGiftDetailView>(CGRectMake(0, 0, kDetailWidth, kDetailHeight));
    m_giftDetailView->setDetaiViewDelegate(std::static_pointer_cast<VLGiftDetailViewDelegate>(self()));
    m_modelessView = std::make_shared<VLModelessView>(UIScreen::mainScreen().bounds());
    m_modelessView->setDelegate(std::static_pointer_cast<VLModelessViewDelegate>(self()));
}

void VLSendGiftViewController::showGiftDetailViewWithInfo(const std::shared_ptr<GiftInfo>& info) {
    auto window = keyWindow();
    if (!window || !info)
        return;
    if (!m_giftDetailView)
        makeDetailViews();
    // The picker keeps its row between showings, so the count is read back from it: row 3 gives
    // "19".
    const long row = m_pickerView->selectedRowInComponent(0);
    if (row >= 0 && row < static_cast<long>(m_pickerDataSource.size()))
        m_giftDetailView->setGiftCount(m_pickerDataSource[static_cast<size_t>(row)]);
    // Added in this order the dimming layer lies lowest, the bar above it and the picker on top.
    window->addSubview(m_modelessView);
    m_giftDetailView->updateUIWithGiftInfo(info);
    m_giftDetailView->setCenter(detailViewCentre());
    window->addSubview(m_giftDetailView);
    // Raised before the fade: a hide still waiting for its completion reads this flag and then
    // leaves the views in place.
    m_bShowGiftDetailView = true;
    m_modelessView->setAlpha(0);
    m_giftDetailView->setAlpha(0);
    UIView::animateWithDuration(kFadeSeconds, [this] {
        m_modelessView->setAlpha(0.3);
        m_giftDetailView->setAlpha(1);
    });
    moveTop(*m_pickerView, screenSize().height);
    window->addSubview(m_pickerView);
}

// Several paths end here, among them a touch outside, leaving the screen, a finished send and
// recharging; the guard makes a repeated call do nothing.
void VLSendGiftViewController::hideGiftDetailView() {
    if (!m_giftDetailView || !m_bShowGiftDetailView)
        return;
    showGiftPickerView(*m_giftDetailView, true);
    m_bShowGiftDetailView = false;
    // The completion may run after the panel is gone, so it holds it weakly.
    std::weak_ptr<VLSendGiftViewController> weak = self();
    UIView::animateWithDuration(
        kFadeSeconds,
        [this] {
            m_giftDetailView->setAlpha(0);
            m_modelessView->setAlpha(0);
            moveTop(*m_pickerView, screenSize().height);
        },
        [weak](bool) {
            auto panel = weak.lock();
            // A bar opened again while this one faded stays.
            if (!panel || panel->m_bShowGiftDetailView)
                return;
            panel->m_giftDetailView->removeFromSuperview();
            panel->m_modelessView->removeFromSuperview();
            panel->m_pickerView->removeFromSuperview();
            panel->m_giftDetailView->setGiftCount("1");
        });
}

void VLSendGiftViewController::touchBackground(VLModelessView&) {
    hideGiftDetailView();
}

// Opening the picker lifts the bar to sit right on its top edge. On a screen 800 high, with a
// picker of 200 and a bar of 250, the bar's top goes to 800 − 200 − 250 = 350; hiding sends the
// bar back to the centre.
void VLSendGiftViewController::showGiftPickerView(VLGiftDetailView& view, bool hidden) {
    if (!m_pickerView)
        return;
    const double height = screenSize().height;
    UIView::animateWithDuration(kFadeSeconds, [this, &view, hidden, height] {
        if (hidden) {
            moveTop(*m_pickerView, height);
            view.setCenter(detailViewCentre());
        } else {
            moveTop(*m_pickerView, height - kPickerHeight);
            moveTop(view, height - kPickerHeight - view.frame().size.height);
        }
    });
}

long VLSendGiftViewController::numberOfRowsInComponent(UIPickerView&, long) {
    return static_cast<long>(m_pickerDataSource.size());
}

std::string VLSendGiftViewController::titleForRow(UIPickerView&, long row, long) {
    return row >= 0 && row < static_cast<long>(m_pickerDataSource.size())
               ? m_pickerDataSource[static_cast<size_t>(row)]
               : std::string();
}

void VLSendGiftViewController::didSelectRow(UIPickerView&, long row, long) {
    if (m_giftDetailView && row >= 0 && row < static_cast<long>(m_pickerDataSource.size()))
        m_giftDetailView->setGiftCount(m_pickerDataSource[static_cast<size_t>(row)]);
}

void VLSendGiftViewController::rechargeBtnClick() {
    pushRecharge();
}

void VLSendGiftViewController::gotoRechargeBtnClick(VLGiftDetailView&) {
    pushRecharge();
}

// The bar and its layers lie on the key window, above every screen: they close
// before the recharge screen comes.
void VLSendGiftViewController::pushRecharge() {
    hideGiftDetailView();
    if (auto navigation = VLAppDelegate::rootNavController())
        navigation->pushViewController(std::make_shared<VLRechargeViewController>(), true);
}

std::optional<int64_t> VLSendGiftViewController::totalPrice(int64_t price, int64_t count) {
    int64_t total = 0;
    if (__builtin_mul_overflow(price, count, &total))
        return std::nullopt;
    return total;
}

// A live room gift needs the room's id and every other type the work's. viewLeftHost clears all
// three ids, so a panel shown again without a new receiver stops here.
bool VLSendGiftViewController::hasReceiver() const {
    const std::string& place = m_giftType == VLSendGiftTypeLiveRoom ? m_roomID : m_workID;
    return !m_toUserID.empty() && !place.empty();
}

void VLSendGiftViewController::sendGiftBtnClick(VLGiftDetailView& view) {
    const auto& gift = view.giftInfo();
    if (!gift)
        return;
    const int64_t count = view.getSendGiftNum();
    // A total past 64 bits is more than any balance.
    const auto total = totalPrice(gift->qc_value, count);
    // Spending the whole balance is allowed: 99 gifts at 10 coins cost 990, which 990 coins cover
    // and 989 do not.
    if (!total || *total > m_remainQCCount) {
        VLAlertView::showTextHUD(kNotEnoughCoins);
        return;
    }
    if (!hasReceiver()) {
        VLAlertView::showErrorHUD(kSendFailed);
        return;
    }
    sendGift(view, count, *total);
}

void VLSendGiftViewController::sendGift(VLGiftDetailView& view, int64_t count, int64_t total) {
    // Off until the reply comes, so one tap is one request; giftSent and giftRefused each turn it
    // on again.
    view.enableSendGiftBtn(false);
    const std::string giftId = platform::FormatString("%ld", static_cast<long>(view.giftID()));
    std::weak_ptr<VLSendGiftViewController> weak = self();
    // Count and total are captured as they stood at the tap, so the coins taken off match the
    // request even if the picker moves meanwhile.
    auto sent = [weak, count, total](const std::optional<nlohmann::json>&) {
        if (auto panel = weak.lock())
            panel->giftSent(count, total);
    };
    auto refused = [weak](const NSErrorPtr& error) {
        if (auto panel = weak.lock())
            panel->giftRefused(error);
    };
    auto& gifts = VLHTTPFactory::defaultGiftModel();
    if (m_giftType == VLSendGiftTypeLiveRoom)
        gifts.fetchSendRoomGiftListWithUid(m_toUserID, m_roomID, giftId, count, sent, refused);
    else
        gifts.fetchSendGiftToUserID(m_toUserID, m_workID, giftId, count, sent, refused);
}

void VLSendGiftViewController::giftSent(int64_t count, int64_t total) {
    m_sendToUserGiftCount = count;
    auto& login = LoginManager::defaultManager();
    login.subQCCount(total);
    // The service's own count follows, whatever the local subtraction missed.
    login.fetchRemainQCValue();
    auto gift = m_giftDetailView->giftInfo();
    hideGiftDetailView();
    showGiftAnimationWithGiftInfo(gift);
    if (auto delegate = m_delegate.lock())
        delegate->didSendGiftSuccess(m_sendToUserGiftCount);
    m_giftDetailView->enableSendGiftBtn(true);
}

void VLSendGiftViewController::giftRefused(const NSErrorPtr& error) {
    // A missing error or any code but 210 gives the general failure text. The bar stays open, so
    // the user can try again.
    VLAlertView::showErrorHUD(error && error->code == kFreeGiftUsedUpCode ? kFreeGiftUsedUp : kSendFailed);
    m_giftDetailView->enableSendGiftBtn(true);
}

void VLSendGiftViewController::showGiftAnimationWithGiftInfo(const std::shared_ptr<GiftInfo>& info) {
    auto window = keyWindow();
    if (!window || !info)
        return;
    const CGSize screen = screenSize();
    auto flying = std::make_shared<UIImageView>(CGRectMake(0, 0, kFlyingSide, kFlyingSide));
    flying->setImage(VLGiftManager::giftImageFromDisk(info->giftID));
    // Starts with its top edge exactly at the screen's bottom, so it is out of sight.
    flying->setCenter(CGPointMake(screen.width / 2, screen.height + kFlyingSide / 2));
    window->addSubview(flying);
    m_flyingGiftView = flying;
    // The height is half the screen's width, not half its height: 400 by 800 gives the point (200,
    // 200).
    const CGPoint target = CGPointMake(screen.width / 2, screen.width / 2);
    // The completion holds the view itself and not the panel, so the picture is removed even when
    // the panel has gone.
    runAction(flying,
              {VLComplexAnimation::actionToAlpha(1, target, CGPointMake(5, 5), 0, 1),
               VLComplexAnimation::actionToAlpha(0, target, CGPointMake(1, 1), 0, 1)},
              [flying] { flying->removeFromSuperview(); });
}
