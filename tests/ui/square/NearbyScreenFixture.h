/*
 * Prepares the surroundings of a nearby screen and offers the steps its tests share: opening it,
 * switching segments, pulling the list and building replies. SetUp() resets the shared simulator
 * and location manager before a test makes its screen, and TearDown() resets them again so that
 * nothing leaks into the next test. The helpers that open, switch or pull end in quiet(), so a
 * test can read lists and hints right after them. A reply or device outcome therefore has to be
 * scripted before the helper that triggers it.
 */
#pragma once

#include "SquareScreenFixture.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLSideViewController.h"
#include "base/Tools/VLUmengManager.h"
#include "platform/system/LocationSimulator.h"
#include "support/RecordingPlayCenter.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/square/VLLocationManager.h"
#include "ui/square/VLNearbyViewController.h"
#include "ui/works/WorksNeighbours.h"

#include <nlohmann/json.hpp>

// The nearby screen against the stand-in, with the scripted location device
// standing in Shanghai, the tab screen behind the play centre and the works
// folder's counters installed as the app does.
class NearbyScreenFixture : public SquareScreenFixture {
protected:
    // Requests carry these with six decimals, as lat=31.230400 and lon=121.473700, and tests look
    // for that text.
    static constexpr double kShanghaiLat = 31.2304;
    static constexpr double kShanghaiLon = 121.4737;

    void SetUp() override {
        SquareScreenFixture::SetUp();
        simulator().reset();
        // Follows the reset, which could otherwise take the position away again.
        simulator().setTestPosition(CLLocationCoordinate2D{kShanghaiLat, kShanghaiLon});
        location()->resetForTesting();
        WorksNeighbours::install();
        playCenter = std::make_shared<RecordingPlayCenter>();
        // Hands out the one recorder held by the fixture, so a test reads the same object that the
        // app plays through.
        VLNeighbours::shared().setPlayCenterMaker([this] { return playCenter; });
        main = std::make_shared<VLMainViewController>();
        side = std::make_shared<VLSideViewController>();
        side->setRootViewController(main);
        delegate->setSideViewController(side);
        // The source is static and survives a test, so a value left by an earlier one is
        // overwritten here.
        VLUmengManager::setPlayUmengType(VLUmengManager::kPlaySourceOther);
    }
    void TearDown() override {
        // Gives replies and animations still under way half a second to finish before the objects
        // they use are reset.
        settle(0.5);
        location()->resetForTesting();
        simulator().reset();
        // The delegate lets go first, then the side controller, then the main one that it holds as
        // root: the reverse of the setup.
        delegate->setSideViewController(nullptr);
        side.reset();
        main.reset();
        playCenter.reset();
        SquareScreenFixture::TearDown();
    }

    static platform::LocationSimulator& simulator() { return platform::LocationSimulator::shared(); }
    static std::shared_ptr<VLLocationManager> location() {
        return VLLocationManager::defaultLocationManager();
    }

    // Opens the screen and waits until its first list is in or has failed.
    std::shared_ptr<VLNearbyViewController> open() {
        auto screen = push(std::make_shared<VLNearbyViewController>());
        quiet(screen);
        return screen;
    }
    // Lets the device answer and the stand-in reply until the screen has taken
    // in the page or its failure.
    void quiet(const std::shared_ptr<VLNearbyViewController>& screen) {
        // Lets the fetch get started. Without this pause both conditions below could already hold
        // before anything has begun, and the wait would end at once.
        settle(0.05);
        // The outcome of the wait is not checked, so running out of time does not fail here but
        // shows in what the test expects next.
        until([&] { return !location()->locationMgr()->isUpdating() && !screen->isRefreshing(); });
        settle(0.2);
    }
    size_t asked(const std::string& path) { return requestsTo(path).size(); }
    // Gives an empty string when the path was not asked, so a search in it simply finds nothing.
    std::string lastTarget(const std::string& path) {
        auto found = requestsTo(path);
        return found.empty() ? "" : found.back().target;
    }

    void switchTo(const std::shared_ptr<VLNearbyViewController>& screen, long segment) {
        // Setting the index from code does not fire the control's action, so the event is sent by
        // hand. Segment 0 is works and 1 is people.
        screen->segmentControl()->setSelectedSegmentIndex(segment);
        screen->segmentControl()->sendActionsForControlEvents(UIControlEventValueChanged);
        quiet(screen);
    }
    void pullDown(const std::shared_ptr<VLNearbyViewController>& screen) {
        frame();
        auto& table = *screen->tableView();
        CGRect rect = table.convertRectToView(table.bounds(), window.get());
        const double x = rect.origin.x + rect.size.width / 2;
        // Starts 20 points below the table's top and drags 200 points down, while the list is
        // expected to stand at its top.
        touch.pan({x, rect.origin.y + 20}, {x, rect.origin.y + 220}, 0.4, 12);
        settle(0.2);
        quiet(screen);
    }
    void pullUp(const std::shared_ptr<VLNearbyViewController>& screen) {
        settle(0.5);
        auto& table = *screen->tableView();
        // The offset that brings the last row to the bottom edge. With 1720 points of content in a
        // 500 point table it is 1220; content shorter than the table would give a negative number,
        // so it stops at 0.
        const double bottom = std::max(0.0, table.contentSize().height - table.frame().size.height);
        table.setContentOffset({0, bottom});
        frame();
        CGRect rect = table.convertRectToView(table.bounds(), window.get());
        const double x = rect.origin.x + rect.size.width / 2;
        // From the very bottom the finger moves up, from 20 points above the lower edge to 20
        // below the upper one, which pulls the list past its end.
        touch.pan({x, rect.origin.y + rect.size.height - 20}, {x, rect.origin.y + 20}, 0.3, 12);
        settle(0.1);
        quiet(screen);
    }
    // A reply of count entries; people carry the uids from firstUid on.
    static std::string worksReply(int count, int firstWid = 7000) {
        // With the defaults, 20 entries get wids 7000 to 7019 and distances from 0 to 1900 metres.
        // Pass another firstWid for a further page, so that its works differ from those already
        // listed.
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
            list.push_back({{"wid", firstWid + i},
                            {"uid", 10002},
                            {"wname", "W" + std::to_string(i)},
                            {"uname", "Bo"},
                            {"distance", 100 * i},
                            {"gender", 1}});
        return nlohmann::json{{"status", 0}, {"list", list}}.dump();
    }
    // Genders run 0, 1, 2 and round again, so a reply of three or more also holds people without a
    // known gender.
    static std::string peopleReply(int count, int firstUid) {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
            list.push_back({{"uid", firstUid + i},
                            {"nick", "P" + std::to_string(i)},
                            {"distance", 50 * i},
                            {"gender", i % 3}});
        return nlohmann::json{{"status", 0}, {"list", list}}.dump();
    }

    std::shared_ptr<RecordingPlayCenter> playCenter;
    std::shared_ptr<VLMainViewController> main;
    std::shared_ptr<VLSideViewController> side;
};
