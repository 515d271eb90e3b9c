#pragma once

#include "PlayCenterFixture.h"

#include "app/neighbours/IPersonHomePageViewController.h"
#include "base/VLConfig.h"
#include "platform/graphics/CGAffineTransform.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UITableView.h"
#include "ui/works/PlayerBottomMenuBar.h"
#include "ui/works/PlayerTopMenuBar.h"

#include <cmath>

// A home page that keeps whom it was asked to show.
class HomePageStandIn : public UIViewController, public IPersonHomePageViewController {
public:
    void loadDataWithUID(const std::string& id, const std::optional<std::string>& nickName) override {
        uid = id;
        nick = nickName;
    }
    void setSegmentedControlClickIndex(long) override {}
    std::string uid;
    std::optional<std::string> nick;
};

// The HUD's texts in order.
class HudTexts : public VLAlertView::Presenter {
public:
    void showLoadingHUD(const std::optional<std::string>&) override {}
    void showLoadingHUDInView(const std::optional<std::string>&, const std::shared_ptr<UIView>&) override {}
    void showLoadingModelHUD(const std::optional<std::string>&) override {}
    void showLoadingModelHUD(const std::optional<std::string>&, CGRect) override {}
    void showTextHUD(const std::string& text) override { texts.push_back(text); }
    void dismissHUD(bool) override {}
    int currentReachabilityStatus() override { return 2; }
    bool has(const std::string& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
    std::vector<std::string> texts;
};

// The play centre as a person meets it, on show once a work plays.
class PlayCenterScreenFixture : public PlayCenterFixture {
protected:
    void SetUp() override {
        PlayCenterFixture::SetUp();
        // A store build, where the server's switch decides whether sharing is offered.
        NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"CFBundleShortVersionString", "3.3.4"},
                                                             {"Channel Name", VLConfig::kStoreChannelName}});
        VLConfig::resetForTesting();
        // The window fills the 320-point screen the play centre is laid out for.
        window->setFrame(UIScreen::mainScreen().bounds());
        nav->view()->setFrame(window->bounds());
        touch.wait(0.1);
        // Pictures come from the stand-in's picture host.
        platform::HttpClient::shared().setResolveMap(ServiceProfile::current()->resolveMap());
    }
    void TearDown() override {
        PlayCenterFixture::TearDown();
        platform::HttpClient::shared().setResolveMap({});
        VLConfig::resetForTesting();
    }

    // Opens the work as the tab screen does, lets the screen turn in and the work start.
    void openAndPlay(int64_t work) {
        openAndAppear({work}, 0);
        ASSERT_TRUE(waitUntilPlaying(work));
        touch.wait(0.1);
    }
    bool onStack() const { return nav->topViewController() == playCenter(); }

    std::shared_ptr<PlayerBottomMenuBar> bottomBar() const { return playCenter()->playBottomMenuBar(); }
    std::shared_ptr<PlayerTopMenuBar> topBar() const { return playCenter()->playTopMenuBar(); }
    bool menusShown() const { return !bottomBar()->isHidden() && !topBar()->isHidden(); }
    bool menusHidden() const { return bottomBar()->isHidden() && topBar()->isHidden(); }

    static double angleOf(const CGAffineTransform& t) { return std::atan2(t.b, t.a); }
    // The angle on screen, also while a turn is under way.
    double screenAngle() const {
        return angleOf(playCenter()->view()->layer()->presentationLayer()->affineTransform());
    }
};
