#pragma once

#include "WalletFixture.h"

#include "app/VLAppDelegate.h"
#include "app/neighbours/VLGiftNeighbours.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/GiftDBManager.h"
#include "devservice/server/ReplyScript.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageManager.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UISegmentedControl.h"
#include "ui/Common/Views/VLMessageTipView.h"
#include "ui/gifts/VLGiftDetailView.h"
#include "ui/gifts/VLGiftManager.h"
#include "ui/gifts/VLGiftTableViewCell.h"
#include "ui/gifts/VLGiftViewItem.h"
#include "ui/gifts/VLSendGiftViewController.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A screen that hosts the gift panel the way the work player and the live
// room do: one panel, kept, its view laid over the screen's own dimming view
// for each showing, and what the panel tells its host written down.
class GiftHostScreen : public BaseViewController, public VLSendGiftViewCtrlDelegate {
public:
    void didSendGiftSuccess(int64_t count) override { sent.push_back(count); }
    void didSelectFansWithUID(const std::string& uid, const std::string& nickName) override {
        fans.emplace_back(uid, nickName);
    }

    std::vector<int64_t> sent;
    std::vector<std::pair<std::string, std::string>> fans;
};

// The wallet's logged-in user (10001, 100 coins) with the app's root
// navigation, a host screen pushed on it, and the gift screens installed.
class GiftPanelFixture : public WalletFixture {
protected:
    static constexpr const char* kWorkOwner = "10002";
    static constexpr const char* kWork = "5001";
    static constexpr const char* kSinger = "20001";
    static constexpr const char* kRoom = "101";

    void SetUp() override {
        WalletFixture::SetUp();
        forgetPictures();
        VLGiftManager::defaultManager().resetForTesting();
        DBManagerFactory::getGiftDBManager()->clearTables();
        delegate = std::make_shared<VLAppDelegate>();
        UIApplication::sharedApplication().setDelegate(delegate);
        delegate->setWindow(window);
        delegate->setRootNavController(nav);
        host = push(std::make_shared<GiftHostScreen>());
    }

    void TearDown() override {
        if (panel && panel->isViewLoaded())
            panel->view()->removeFromSuperview();
        panel.reset();
        host.reset();
        UIApplication::sharedApplication().setDelegate({});
        delegate.reset();
        VLGiftManager::defaultManager().resetForTesting();
        forgetPictures();
        WalletFixture::TearDown();
    }

    static void forgetPictures() {
        platform::WebImageManager::sharedManager().resetForTesting();
        platform::WebImageCache::sharedImageCache().clearMemory();
        platform::WebImageCache::sharedImageCache().clearDisk();
    }

    // The host's showing of its panel (made on the first): receiver, the work
    // or the room, the sent count 0, then the view over the host's screen.
    std::shared_ptr<VLSendGiftViewController> showPanel(uint64_t type, const std::string& receiver,
                                                        const std::string& place) {
        if (!panel || panel->giftType() != type) {
            auto made = VLGiftNeighbours::makeSendGiftViewController(type);
            panel = std::dynamic_pointer_cast<VLSendGiftViewController>(made);
            EXPECT_TRUE(panel) << "the gift panel is installed";
            panel->setSendGiftViewDelegate(std::static_pointer_cast<VLSendGiftViewCtrlDelegate>(host));
        }
        if (!receiver.empty())
            panel->setUserID(receiver);
        if (!place.empty())
            type == VLSendGiftTypeLiveRoom ? panel->setRoomID(place) : panel->setWorkID(place);
        panel->setSendToUserGiftCount(0);
        host->view()->addSubview(panel->view());
        settle([&] { return !panel->giftInfoList().empty(); }, 10);
        drain(0.5);
        return panel;
    }
    std::shared_ptr<VLSendGiftViewController> showWorkPanel() {
        return showPanel(VLSendGiftTypeWork, kWorkOwner, kWork);
    }
    void closePanel() {
        panel->view()->removeFromSuperview();
        wait(0.1);
    }

    std::shared_ptr<VLGiftTableViewCell> giftRow(long row) {
        return std::dynamic_pointer_cast<VLGiftTableViewCell>(
            panel->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
    }
    // The tile of the catalogue's gift at index, on screen.
    std::shared_ptr<VLGiftViewItem> tileOf(long index) {
        auto row = giftRow(index / VLGiftTableViewCell::kTilesPerRow);
        return row ? row->getGiftViewItemWithIndex(index % VLGiftTableViewCell::kTilesPerRow) : nullptr;
    }
    long indexOfGift(int64_t giftId) {
        const auto& gifts = panel->giftInfoList();
        for (size_t i = 0; i < gifts.size(); ++i)
            if (gifts[i]->giftID == giftId)
                return static_cast<long>(i);
        ADD_FAILURE() << "gift " << giftId << " in the catalogue";
        return -1;
    }
    // Taps the gift's tile and lets the detail bar come.
    std::shared_ptr<VLGiftDetailView> openGift(int64_t giftId) {
        tap(tileOf(indexOfGift(giftId)));
        wait(0.4);
        EXPECT_TRUE(panel->isGiftDetailViewShown());
        return panel->giftDetailView();
    }
    // Types a count with the typing button, in place of what the field held.
    void typeCount(const std::string& count) {
        auto bar = panel->giftDetailView();
        tap(bar->inputNumBtn());
        ASSERT_TRUE(bar->sendGiftCountField()->isFirstResponder());
        touch.pressKey(platform::Key::End);
        for (size_t left = bar->sendGiftCountField()->text().size(); left > 0; --left)
            touch.pressKey(platform::Key::Backspace);
        touch.type(count);
        ASSERT_EQ(bar->sendGiftCountField()->text(), count);
    }
    // Taps the bar's send button and lets the answer come.
    void send() {
        const size_t before = seenWith("/usergift/giving");
        tap(panel->giftDetailView()->sendGiftBtn());
        settle(
            [&] {
                return seenWith("/usergift/giving") > before &&
                       panel->giftDetailView()->sendGiftBtn()->isEnabled();
            },
            5);
        drain(0.5);
    }
    // A tap on the dimming layer beside the bar, the keyboard put away first.
    void closeBar() {
        if (auto responder = UIResponder::currentFirstResponder())
            responder->resignFirstResponder();
        wait(0.4);
        touch.tap(CGPointMake(5, 5));
        wait(0.5);
        EXPECT_FALSE(panel->isGiftDetailViewShown());
    }
    size_t givings() { return seenWith("/usergift/giving"); }
    int64_t coinsOf(const std::string& uid) {
        return std::stoll("0" + stateValue("SELECT coins FROM wallets WHERE uid = '" + uid + "'"));
    }
    int64_t shellsOf(const std::string& uid) {
        return std::stoll("0" + stateValue("SELECT shells FROM wallets WHERE uid = '" + uid + "'"));
    }
    bool onKeyWindow(const std::shared_ptr<UIView>& view) { return view && view->superview() == window; }

    std::shared_ptr<VLAppDelegate> delegate;
    std::shared_ptr<GiftHostScreen> host;
    std::shared_ptr<VLSendGiftViewController> panel;
};
