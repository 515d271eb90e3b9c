#pragma once

#include "FamilyRowsFixture.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLSideViewController.h"
#include "app/neighbours/VLPlaceholderScreen.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/VLFamilyDBManager.h"
#include "base/db/VLFamilyListDBManager.h"
#include "platform/foundation/NSDate.h"
#include "platform/ui/UITableView.h"
#include "support/RecordingPlayCenter.h"
#include "ui/family/VLUserFamilyRelationManager.h"

#include <string>
#include <vector>

// A family's home as the tab's screens open it: the family it was made for.
class OpenedFamilyHome : public VLPlaceholderScreen {
public:
    explicit OpenedFamilyHome(int64_t fid)
        : VLPlaceholderScreen("VLFamilyHomeViewController", false), fid(fid) {}
    int64_t fid;
};

// The families tab's screens against the stand-in: the tab screen behind the
// play centre, family homes recorded as they open, the relation cache
// emptied, the cached lists cleared, and the date on the virtual clock.
class FamilyTabFixture : public FamilyRowsFixture {
protected:
    static constexpr double kEpoch = 1.8e9;

    bool usesStandIn() const override { return true; }

    void SetUp() override {
        FamilyRowsFixture::SetUp();
        NSDate::setNowSourceForTesting([this] { return kEpoch + clock->now(); });
        VLUserFamilyRelationManager::defaultManager().resetForTesting();
        for (int32_t type = 0; type < 4; ++type)
            DBManagerFactory::getFamilyListDBManager()->clearTablesWithType(type);
        DBManagerFactory::getFamilyDBManager()->clearTables();
        playCenter = std::make_shared<RecordingPlayCenter>();
        auto& neighbours = VLNeighbours::shared();
        neighbours.setPlayCenterMaker([this] { return playCenter; });
        neighbours.setFamilyHomeViewControllerMaker(
            [](int64_t fid) { return std::make_shared<OpenedFamilyHome>(fid); });
        main = std::make_shared<VLMainViewController>();
        side = std::make_shared<VLSideViewController>();
        side->setRootViewController(main);
        delegate->setSideViewController(side);
    }

    void TearDown() override {
        delegate->setSideViewController(nullptr);
        side.reset();
        main.reset();
        playCenter.reset();
        VLUserFamilyRelationManager::defaultManager().resetForTesting();
        NSDate::setNowSourceForTesting(nullptr);
        FamilyRowsFixture::TearDown();
    }

    // Pushes a screen on the root stack and lets its view load.
    template <class Screen> std::shared_ptr<Screen> open(std::shared_ptr<Screen> screen) {
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    // The family whose home is on top of the root stack; 0 for none.
    int64_t openedFamily() {
        auto home = std::dynamic_pointer_cast<OpenedFamilyHome>(top());
        return home ? home->fid : 0;
    }
    // The class name of the screen on top, for placeholders; "" otherwise.
    std::string topPlaceholder() {
        auto screen = std::dynamic_pointer_cast<VLPlaceholderScreen>(top());
        return screen ? screen->className() : "";
    }
    // The query of the last request to an API path; "" when there was none.
    std::string lastQuery(const std::string& path) {
        auto found = requestsTo(path);
        return found.empty() ? "" : found.back().query();
    }
    void scriptJson(const std::string& path, const nlohmann::json& reply) {
        scriptApi(path, 200, reply.dump());
    }

    std::shared_ptr<RecordingPlayCenter> playCenter;
    std::shared_ptr<VLMainViewController> main;
    std::shared_ptr<VLSideViewController> side;
};
