/*
 * Adds steps to a road that buy coins and spend them on a gift, checking the screen against the
 * balance and gift counts in the state file. Each of the two parts notes the counts before it
 * acts, and its later checks compare against those notes. The steps hold a pointer to this object,
 * so it must outlive the road they were added to.
 */
#include "WalletRoadSteps.h"

#include "RoadControls.h"
#include "RoadSteps.h"

#include "platform/graphics/UIScreen.h"
#include "platform/system/StoreSimulator.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISegmentedControl.h"
#include "ui/Common/HUD/ProgressHUD.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/gifts/VLGiftViewItem.h"
#include "ui/gifts/VLRechargeViewController.h"
#include "ui/gifts/VLSendGiftViewController.h"
#include "ui/gifts/VLWalletBalanceBox.h"
#include "ui/works/NowPlayingSongViewController.h"

#include <algorithm>

namespace {

using S = RoadSteps;

// Keeps a repeated step from tapping again while the last tap's dialog or bar is still coming up.
constexpr double kRetapSeconds = 1.5;

// The pack at the grid's top left: the first of the nine.
std::shared_ptr<UIView> firstPack() {
    auto packs = RoadControls::all(
        [](const UIView& view) { return view.tag() == VLRechargeViewController::kPackImageTag; });
    auto first = std::min_element(packs.begin(), packs.end(), [](const auto& a, const auto& b) {
        const CGRect one = RoadControls::screenFrame(*a);
        const CGRect other = RoadControls::screenFrame(*b);
        // Compares the top edge first, then the left: of tiles at x 20, y 100, at x 120, y 100 and
        // at x 20, y 200, the first wins.
        return std::pair(one.origin.y, one.origin.x) < std::pair(other.origin.y, other.origin.x);
    });
    return first == packs.end() ? nullptr : RoadControls::reachable(*first);
}

// The coin balance the recharge screen shows.
std::string shownCoins() {
    auto box = std::dynamic_pointer_cast<VLWalletBalanceBox>(RoadControls::find(
        [](const UIView& view) { return dynamic_cast<const VLWalletBalanceBox*>(&view) != nullptr; }));
    // Empty text means the balance is not on the screen yet, which the wallet step waits out.
    return box && box->coinLabel() ? box->coinLabel()->titleLabel()->text() : std::string();
}

// Gives the panel only while it can be seen, so callers may take null as closed. The loaded check
// comes before view(), as asking a UIKit controller for its view would load it.
std::shared_ptr<VLSendGiftViewController> giftPanel() {
    auto centre = NowPlayingSongViewController::defaultPlayCenterViewCtrl();
    auto panel =
        centre ? std::dynamic_pointer_cast<VLSendGiftViewController>(centre->sendGiftViewCtrl()) : nullptr;
    return panel && panel->isViewLoaded() && RoadControls::isVisible(*panel->view()) ? panel : nullptr;
}

// The gift's tile on the panel's gift tab.
std::shared_ptr<UIView> giftTile() {
    auto panel = giftPanel();
    if (!panel || panel->selectedTab() != VLSendGiftViewController::kSendTab)
        return nullptr;
    auto name = RoadControls::withText(WalletRoadSteps::kGiftName, panel->view().get());
    // The search finds the name's label, so climb its superviews to the tile that takes the tap; a
    // name outside a tile gives null.
    for (auto view = name; view; view = view->superview())
        if (std::dynamic_pointer_cast<VLGiftViewItem>(view))
            return RoadControls::reachable(view);
    return nullptr;
}

// Tells apart a panel that isn't showing, -1, from one whose list lacks the gift, 0.
int64_t receivedOnThePanel(int64_t gift) {
    auto panel = giftPanel();
    if (!panel)
        return -1;
    for (const auto& info : panel->receiveGiftInfoList())
        if (info && info->giftID == gift)
            return info->receiveCount;
    return 0;
}

} // namespace

int64_t WalletRoadSteps::coins() const {
    return m_state.number("SELECT coins FROM wallets WHERE uid = ?", {m_uid});
}

// SUM over no rows is null, which number() would report as -1; COALESCE makes it 0, so -1 is left
// to mean a failed read.
int64_t WalletRoadSteps::giftsOnTheWork(int64_t wid) const {
    return m_state.number("SELECT COALESCE(SUM(num), 0) FROM gifts WHERE wid = ? AND gid = ?",
                          {std::to_string(wid), std::to_string(kGift)});
}

// Works over several calls: the first taps the pack and returns false, and a later one finds the
// store's question and confirms it. The question is looked for first, so the pack isn't tapped
// again beneath it.
bool WalletRoadSteps::buyThePack() {
    // The starting balance is read before any tap and then kept; a failed read leaves -1, so the
    // next call tries again.
    if (m_coinsBefore < 0) {
        m_coinsBefore = coins();
        // A store that delivers the purchase twice: the coins must come once.
        platform::StoreSimulator::shared().setAnswersTwice(true);
    }
    // The store on this machine asks before it charges.
    if (RoadDriver::tap(S::button("购买"))) {
        m_bought = true;
        return true;
    }
    // The tap time starts at -10, so the first tap passes even with the clock at 0. It moves on
    // only when a tap succeeds.
    if (S::now() - m_packTapped >= kRetapSeconds && RoadDriver::tap(firstPack()))
        m_packTapped = S::now();
    return false;
}

void WalletRoadSteps::addRecharge(std::vector<RoadDriver::Step>& road) {
    road.push_back({"open the wallet from the side menu",
                    [] {
                        if (RoadDriver::tap(S::button("兑换充值")))
                            return true;
                        // The wallet's button is not there until the side menu opens, so tap the
                        // photo and report the step as not done.
                        RoadDriver::tap(S::ownPhotoButton());
                        return false;
                    },
                    [] { return firstPack() != nullptr && !shownCoins().empty(); }, 30, 60, true});
    road.push_back({std::string("buy the ") + kPack + "-yuan pack in the store",
                    [this] { return buyThePack(); },
                    [] { return S::reachableText("金币充值成功") != nullptr; }, 60, 60, true});
    road.push_back({"see the recharged balance",
                    [] {
                        if (!RoadDriver::tap(S::button("确定")))
                            return false;
                        // The setting sits on the shared simulator and would reach later
                        // purchases, so it is turned off once the success tip is confirmed.
                        platform::StoreSimulator::shared().setAnswersTwice(false);
                        return true;
                    },
                    [this] {
                        // From 100 coins the check wants exactly 520; coins given twice would make
                        // 940 and never pass. The test for a negative start keeps a failed read
                        // from serving as the base.
                        const int64_t now = coins();
                        // The tip gone and the purchase's HUD faded out, the new balance on the screen.
                        return m_coinsBefore >= 0 && now == m_coinsBefore + kPackCoins &&
                               shownCoins() == std::to_string(now) &&
                               !RoadControls::withText("金币充值成功") && !ProgressHUD::shared()->hud();
                    },
                    30, 60, true});
    road.push_back(S::backToTheTabScreen());
}

// Like buyThePack(), taps in two stages: the tile first, then the send button once it shows.
bool WalletRoadSteps::sendTheGift() {
    if (auto send = S::button("送出礼物")) {
        // Read anew before each try at the button, so the price is taken from the balance just
        // ahead of the tap.
        m_coinsBeforeGift = coins();
        return RoadDriver::tap(RoadControls::reachable(send));
    }
    if (S::now() - m_tileTapped >= kRetapSeconds && RoadDriver::tap(giftTile()))
        m_tileTapped = S::now();
    return false;
}

void WalletRoadSteps::addGift(std::vector<RoadDriver::Step>& road, int64_t wid) {
    road.push_back({"open the gift panel",
                    [this, wid] {
                        // Must be read before the gift is sent; the next step's check counts up
                        // from it.
                        m_giftsBefore = giftsOnTheWork(wid);
                        return RoadDriver::tap(S::button("送礼物"));
                    },
                    [] { return giftTile() != nullptr; }, 30, 60, true});
    road.push_back({"send a crown on the work", [this] { return sendTheGift(); },
                    [this, wid] {
                        // The service gave it; the panel's balance follows once the detail bar has gone.
                        auto panel = giftPanel();
                        const int64_t now = coins();
                        // With 520 coins before, the service and the panel must both show 220, and
                        // the work one gift more. The guard matters because a failed read of -1
                        // plus 1 would equal a count of 0.
                        return m_giftsBefore >= 0 && giftsOnTheWork(wid) == m_giftsBefore + 1 &&
                               now == m_coinsBeforeGift - kGiftCoins && panel &&
                               panel->remainQCCount() == now &&
                               !(panel->giftDetailView() && panel->giftDetailView()->superview());
                    },
                    30, 60, true});
    road.push_back({"the work's received gifts count it",
                    [] {
                        auto panel = giftPanel();
                        auto tabs = panel ? RoadControls::reachable(panel->segmentedCtrl()) : nullptr;
                        if (!tabs)
                            return false;
                        const CGRect frame = RoadControls::screenFrame(*tabs);
                        // Five sixths of the width is the middle of the right-hand third: a
                        // control 300 wide starting at x 10 is tapped at x 260.
                        platform::TouchDriver().tap(CGPointMake(frame.origin.x + frame.size.width * 5 / 6,
                                                                frame.origin.y + frame.size.height / 2));
                        return true;
                    },
                    [this, wid] {
                        // Waits for the flying gift to end, then compares the panel's own list
                        // with the state file's sum, so gifts given before this road count on both
                        // sides.
                        auto panel = giftPanel();
                        return panel && !panel->flyingGiftView() &&
                               receivedOnThePanel(kGift) == giftsOnTheWork(wid);
                    },
                    30, 60, true});
    road.push_back({"close the gift panel",
                    [] {
                        // A tap on the dimmed screen above the panel.
                        const CGRect screen = UIScreen::mainScreen().bounds();
                        platform::TouchDriver().tap(CGPointMake(screen.size.width / 2, 80));
                        return true;
                    },
                    // The panel has slid away and is put aside.
                    [] {
                        // Asks the centre directly, since giftPanel() gives null for a panel out
                        // of sight and could not show that its view has left the superview.
                        auto centre = NowPlayingSongViewController::defaultPlayCenterViewCtrl();
                        auto panel = centre ? centre->sendGiftViewCtrl() : nullptr;
                        return panel && !panel->view()->superview() && S::button("送礼物") != nullptr;
                    },
                    15, 30});
}
