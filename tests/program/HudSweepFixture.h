#pragma once

#include "AppStartFixture.h"

#include "app/Root/VLBaseNavigationController.h"
#include "devservice/server/DevService.h"
#include "devservice/server/ReplyScript.h"
#include "devservice/server/community/CommunityStore.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/PictureGridView.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/HUD/ProgressHUD.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The HUD the program installs, with every text message it shows kept in
// order, so that a check can ask what the user was told after the HUD has
// gone again.
class ToldHud : public VLAlertViewPresenter {
public:
    void showTextHUD(const std::string& text) override {
        told.push_back(text);
        VLAlertViewPresenter::showTextHUD(text);
    }
    std::vector<std::string> told;
};

// The ways a wait for a request can end: the stand-in answers, refuses with
// a service error, or cuts the reply off.
enum class Outcome { Answered, Refused, Lost };

inline const char* outcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Answered:
        return "answered";
    case Outcome::Refused:
        return "refused";
    case Outcome::Lost:
        return "lost";
    }
    return "?";
}

// The picture picker's grid inside a view, for choosing a picture as a user would.
inline platform::PictureGridView* pickerGrid(UIView& view) {
    if (auto* grid = dynamic_cast<platform::PictureGridView*>(&view))
        return grid;
    for (const auto& sub : view.subviews())
        if (auto* grid = pickerGrid(*sub))
            return grid;
    return nullptr;
}

class HudSweepFixture;

// One place that shows a loading HUD while it waits for a request.
struct SweepPlace {
    // Where the user is and what they asked for, as the report names it.
    std::string name;
    // The request the place waits for: the stand-in's host role and route,
    // and the "cmd" or "act" when the route serves several.
    std::string role;
    std::string path;
    std::string command;
    // Opens the screen and taps until the request has gone out.
    std::function<void(HudSweepFixture&)> drive;
    // The status the service refuses with, and what the user is told on
    // each outcome (nothing asked where empty).
    int refusal = 500;
    std::string toldAnswered;
    std::string toldRefused;
    std::string toldLost = "数据获取失败";
    // Further checks once the wait is over: controls given back, labels.
    std::function<void(HudSweepFixture&, Outcome)> after;
};

// The whole app started once, logged in as the seeded user, through which
// each place is driven to its request once per outcome. After each, within
// the request's time-out on the virtual clock, no loading HUD may be left
// and the user must have been told what the place says.
class HudSweepFixture : public AppStartFixture {
public:
    using AppStartFixture::settle;
    using AppStartFixture::waitFor;
    static constexpr const char* kLyra = "10001";

    void SetUp() override {
        AppStartFixture::SetUp();
        hud = std::make_shared<ToldHud>();
        VLAlertView::setPresenter(hud);
        // Not the first start of the version, whose introduction would take the taps.
        setVersion("3.0.0");
        ConfigDBManager::sharedManager()->setIsNotFirstTimeRun();
        ConfigDBManager::sharedManager()->setShakeViewTip(true);
        start("3.0.0");
        // The launch cover takes every tap until it has gone.
        ASSERT_TRUE(waitFor([&] {
            auto cover = delegate->launchImageView();
            return !cover || !cover->superview();
        }));
        logInAs(kLyra);
        nav = VLAppDelegate::rootNavController();
        ASSERT_TRUE(nav);
    }
    void TearDown() override {
        nav.reset();
        AppStartFixture::TearDown();
    }

    void logInAs(const std::string& uid) {
        LoginManager::defaultManager().setIsAnonyUser(false);
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = uid;
        info.sid = standIn.service().state().openSession(uid);
    }

    // Each place on each outcome; the failures first, since a success
    // changes the stand-in's state.
    void sweep(const std::vector<SweepPlace>& places) {
        for (const auto& place : places) {
            for (Outcome outcome : {Outcome::Refused, Outcome::Lost, Outcome::Answered})
                visit(place, outcome);
            // The test's log names every place it drove, for a reader to see what was swept.
            std::printf("swept: %s (refused, lost, answered)\n", place.name.c_str());
        }
    }

    void visit(const SweepPlace& place, Outcome outcome) {
        SCOPED_TRACE(place.name + " (" + place.role + " " + place.path + " " + place.command + "), " +
                     outcomeName(outcome));
        script(place, outcome);
        hud->told.clear();
        const size_t before = requestsFor(place);
        place.drive(*this);
        const bool sent = waitFor([&] { return requestsFor(place) > before; });
        EXPECT_TRUE(sent) << "the place sent its request; the latest requests: " << latestRequests();
        // Cut off or refused replies come at once; the wait is the request's own time-out.
        // A login tries its further hosts after the request layer has told of
        // a refusal: its wait is over only when the last host has answered.
        const bool settled = waitFor([&] {
            return !loadingHUDUp() && !loadingPageUp() && LoginManager::defaultManager().loginIndex() == -1;
        });
        EXPECT_TRUE(settled) << "no loading HUD is left; it shows \"" << hudText() << "\""
                             << (loadingPageUp() ? ", and the list's loading picture is up" : "");
        const std::string& expected = outcome == Outcome::Answered  ? place.toldAnswered
                                      : outcome == Outcome::Refused ? place.toldRefused
                                                                    : place.toldLost;
        // Told, and left up long enough to be read: a message the screen
        // dismisses as it comes tells nobody. A place without a loading HUD
        // is settled before its reply has come: the message is waited for.
        if (!expected.empty()) {
            waitFor([&] { return telling(expected); });
            EXPECT_TRUE(tellingWithin(expected, 0.5)) << "expected \"" << expected << "\" on show, told: "
                                                      << toldList() << "showing \"" << hudText() << "\"";
        }
        settle(0.3);
        if (place.after)
            place.after(*this, outcome);
        leave();
    }

    // Goes back to the root and lets the HUD's messages run out.
    void leave() {
        standIn.service().clearScripts();
        if (auto responder = UIResponder::currentFirstResponder())
            responder->forceResignFirstResponder();
        platform::AlertStack::shared().reset();
        nav->popToRootViewControllerAnimated(false);
        settle(2);
        EXPECT_FALSE(loadingHUDUp()) << "leaving leaves no loading HUD";
    }

    template <class Screen> std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        nav->pushViewController(screen, false);
        settle(0.3);
        return screen;
    }
    void tap(const UIView& view) {
        platform::Compositor::shared().renderFrameNow();
        touch.tap(view);
        settle(0.4);
    }
    void answerSheet(long index) {
        settle(0.5);
        auto sheet = std::dynamic_pointer_cast<UIActionSheet>(platform::AlertStack::shared().topPanel());
        ASSERT_TRUE(sheet) << "a sheet is up";
        tap(*sheet->buttonAtIndex(index));
    }
    void answerAlert(long index) {
        settle(0.5);
        auto alert = std::dynamic_pointer_cast<UIAlertView>(platform::AlertStack::shared().topPanel());
        ASSERT_TRUE(alert) << "an alert is up";
        tap(*alert->buttonAtIndex(index));
    }

    static bool loadingHUDUp() { return ProgressHUD::shared()->isLoading(); }
    // The loading picture a list shows in place of its rows, on show in the window.
    static bool loadingPageUp() { return shownInWindow(VLAlertView::shareAlertView().lodingImageView()); }
    devservice::DevService& service() { return standIn.service(); }
    devservice::CommunityStore store() { return devservice::CommunityStore(standIn.service().state()); }

    // Whether text shows within seconds: as the HUD's message, or in an alert.
    bool tellingWithin(const std::string& text, double seconds) {
        for (double passed = 0;; passed += 0.05) {
            if (telling(text))
                return true;
            if (passed >= seconds)
                return false;
            settle(0.05);
        }
    }
    static bool telling(const std::string& text) {
        auto hud = ProgressHUD::shared();
        if (hud->alpha() > 0.5 && !hud->isLoading() && hudText() == text)
            return true;
        auto alert = std::dynamic_pointer_cast<UIAlertView>(platform::AlertStack::shared().topPanel());
        return alert && alert->message() == text;
    }

    std::shared_ptr<ToldHud> hud;
    std::shared_ptr<VLBaseNavigationController> nav;
    // By path, the further hosts a road tries in turn after a failed attempt:
    // each ends its attempt as the first did, so that the failure reaches the place.
    std::map<std::string, std::vector<std::string>> furtherHosts;
    platform::TouchDriver touch;

private:
    void script(const SweepPlace& place, Outcome outcome) {
        VLAlertView::resetForTesting();
        if (outcome == Outcome::Answered)
            return;
        devservice::ScriptedReply reply =
            outcome == Outcome::Refused
                ? devservice::ScriptedReply(200, devservice::DevService::statusBody(place.role, place.refusal, "no"))
                : devservice::ScriptedReply::dropped(0, R"({"status":0})");
        reply.command = place.command;
        standIn.service().scriptNext(place.role, place.path, reply);
        if (auto further = furtherHosts.find(place.path); further != furtherHosts.end())
            for (const auto& role : further->second)
                standIn.service().scriptNext(role, place.path, reply);
    }
    size_t requestsFor(const SweepPlace& place) {
        size_t count = 0;
        for (const auto& request : standIn.service().requests().all())
            if (request.role == place.role && request.path == place.path &&
                (place.command.empty() || request.target.find("=" + place.command) != std::string::npos))
                ++count;
        return count;
    }
    static std::string hudText() {
        auto label = ProgressHUD::shared()->label();
        return label ? label->text() : "";
    }
    std::string latestRequests() {
        const auto all = standIn.service().requests().all();
        std::string list;
        for (size_t i = all.size() > 8 ? all.size() - 8 : 0; i < all.size(); ++i)
            list += all[i].role + " " + all[i].target + "; ";
        return list;
    }
    std::string toldList() const {
        std::string list;
        for (const auto& told : hud->told)
            list += "\"" + told + "\" ";
        for (const auto& shown : VLAlertView::shownForTesting())
            list += "tip or error \"" + shown.text + "\" ";
        return list;
    }
};
