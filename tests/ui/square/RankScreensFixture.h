#pragma once

#include "SquareScreenFixture.h"

#include "app/Main/VLMainViewController.h"
#include "app/Main/VLTabBar.h"
#include "app/Root/VLSideViewController.h"
#include "base/Tools/VLUmengManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/HotOpusDBManager.h"
#include "base/db/MyListDBManager.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "support/RecordingPlayCenter.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/works/WorksNeighbours.h"

#include <string>
#include <vector>

// The rankings, matches and tasks as a person reaches them: the tab screen
// under the side container at the root of the navigation, the neighbours of
// this folder, the families (the grid row) and the works (the ranking row)
// installed as the app installs them, a recording play centre, and empty
// stored boards.
class RankScreensFixture : public SquareScreenFixture {
protected:
    void SetUp() override {
        SquareScreenFixture::SetUp();
        WorksNeighbours::install();
        playCenter = std::make_shared<RecordingPlayCenter>();
        VLNeighbours::shared().setPlayCenterMaker([this] { return playCenter; });
        DBManagerFactory::getMyListDBManager()->clearTables();
        for (int32_t type = HotOpusDBManager::kTypeRankDay; type <= HotOpusDBManager::kTypeRankAll; ++type)
            DBManagerFactory::getHotOpusDBManager()->clearTablesWithType(type);
        VLUmengManager::setPlayUmengType(VLUmengManager::kPlaySourceOther);
        main = std::make_shared<VLMainViewController>();
        side = std::make_shared<VLSideViewController>();
        side->setRootViewController(main);
        delegate->setSideViewController(side);
        nav = std::make_shared<VLBaseNavigationController>(side);
        nav->setNavigationBarHidden(true);
        delegate->setRootNavController(nav);
        window->setRootViewController(nav);
        settle(1.0);
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        delegate->setSideViewController(nullptr);
        side.reset();
        main.reset();
        playCenter.reset();
        SquareScreenFixture::TearDown();
    }

    // Lets replies in flight arrive while the clock stands.
    void drain(double seconds = 0.5) {
        platform::RunLoop::main().runUntil([] { return false; }, seconds);
        settle(0.4);
    }
    // Taps the point of a view's rectangle at (dx, dy) from its top left, in the view's own points.
    void tapAt(const UIView& view, double dx, double dy) {
        frame();
        CGRect rect = view.convertRectToView(view.bounds(), window.get());
        touch.tap(CGPointMake(rect.origin.x + dx, rect.origin.y + dy));
        settle(0.4);
    }
    template <class Screen> std::shared_ptr<Screen> topAs() {
        return std::dynamic_pointer_cast<Screen>(top());
    }
    static std::string shownError(const VLErrorView& view) {
        return view.isHidden() ? "" : view.titleLabel()->text();
    }
    // How many requests the stand-in received on a path, query left out.
    size_t requestCount(const std::string& suffix) { return requestsTo(suffix).size(); }

    std::shared_ptr<VLMainViewController> main;
    std::shared_ptr<VLSideViewController> side;
    std::shared_ptr<RecordingPlayCenter> playCenter;
};
