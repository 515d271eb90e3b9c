#pragma once

#include "ui/square/SquareScreenFixture.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLSideViewController.h"
#include "app/neighbours/INowPlayingSongViewController.h"
#include "app/neighbours/VLWorkGridNeighbours.h"
#include "base/VLConfig.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/FriendsDynamicDBManager.h"
#include "base/db/HotOpusDBManager.h"
#include "base/db/MyListDBManager.h"
#include "base/model/ListInfo.h"
#include "base/model/OpusBaseInfo.h"
#include "app/neighbours/VLPlaceholderScreen.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIAlertView.h"
#include "ui/works/WorksNeighbours.h"

#include <memory>
#include <string>
#include <vector>

// The play centre as the discovery screens reach it: it keeps each list it
// was asked to play, with the index to start from.
class PlayRequestLog : public UIViewController, public INowPlayingSongViewController {
public:
    bool isInPlayingState() override { return false; }
    void updateWithOpusBaseInfoArray(const std::vector<std::string>& wids, long index) override {
        played.push_back({wids, index});
    }
    void rotateAppearInParent(const std::shared_ptr<UIView>&, bool, std::function<void()>) override {}
    void showGuideTip() override {}
    void pausePlay() override {}
    void setIsRecording(bool) override {}
    void closeView() override {}

    std::vector<std::pair<std::vector<std::string>, long>> played;
};

// The discovery screens as a person meets them: the stand-in in process,
// the works folder's rows and lists installed, empty caches, a tab screen
// behind the root stack for the play centre, and the alerts answered
// through their buttons.
class DiscoveryFixture : public SquareScreenFixture {
protected:
    void SetUp() override {
        SquareScreenFixture::SetUp();
        forgetKeptLists();
        WorksNeighbours::install();
        SquareNeighbours::install();
        playCenter = std::make_shared<PlayRequestLog>();
        VLNeighbours::shared().setPlayCenterMaker([this] { return playCenter; });
        main = std::make_shared<VLMainViewController>();
        side = std::make_shared<VLSideViewController>();
        side->setRootViewController(main);
        delegate->setSideViewController(side);
        platform::AlertStack::shared().reset();
    }
    void TearDown() override {
        platform::AlertStack::shared().reset();
        VLConfig::resetForTesting();
        side.reset();
        main.reset();
        playCenter.reset();
        SquareScreenFixture::TearDown();
    }

    // The tests of a program share one home: what an earlier screen kept
    // (the banners, the works lists, the chosen region) is forgotten, as on
    // a first start.
    static void forgetKeptLists() {
        DBManagerFactory::getMyListDBManager()->clearTables();
        for (int32_t type = HotOpusDBManager::kTypeSquareHot; type <= HotOpusDBManager::kTypeRankAll; ++type)
            DBManagerFactory::getHotOpusDBManager()->clearTablesWithType(type);
        DBManagerFactory::getConfigDBManager()->setUserRegionID(0);
    }

    std::shared_ptr<UIAlertView> shownAlert() {
        return std::dynamic_pointer_cast<UIAlertView>(platform::AlertStack::shared().topPanel());
    }
    std::string alertMessage() {
        auto alert = shownAlert();
        return alert ? alert->message() : "";
    }
    void answerAlert(long index) {
        settle();
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        frame();
        touch.tap(*alert->buttonAtIndex(index));
        settle(0.5);
    }
    // The wids of a list as the play centre receives them.
    static std::vector<std::string> widsOf(const std::vector<std::shared_ptr<OpusBaseInfo>>& works) {
        std::vector<std::string> wids;
        for (const auto& work : works)
            wids.push_back(std::to_string(work->wid));
        return wids;
    }
    static std::shared_ptr<OpusBaseInfo> work(int64_t wid, const std::string& title) {
        auto info = std::make_shared<OpusBaseInfo>();
        info->wid = wid;
        info->title = title;
        return info;
    }

    std::shared_ptr<PlayRequestLog> playCenter;
    std::shared_ptr<VLMainViewController> main;
    std::shared_ptr<VLSideViewController> side;
};
