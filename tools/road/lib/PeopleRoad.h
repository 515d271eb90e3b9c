#pragma once

#include "Road.h"
#include "RoadControls.h"
#include "RoadSteps.h"
#include "StandInStateFile.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The road of a person's account and the people around it, walked from the
// start: a new account registered with the code the service sends to the
// phone, a head picture chosen from the album, its profile saved, the
// password changed, a sign-out and a login with the new password; the
// program ended at once and started again, still logged in; then another
// user (the road, as that user, through the service's API) follows the new
// account and writes a private message, which the side menu counts and the
// messages screen shows as a conversation; the writer put on the blacklist;
// an announcement read; the follow notice opening the follower's home page;
// from the square's super stars a singer's home page, followed, its album,
// a message to the singer, who goes on the blacklist too; both removed from
// the blacklist at once, the service answering the first removal late; last
// a login through the QQ app, Weibo bound, and the program ended at once
// again: the binding holds. Controls are found by what they show; nothing
// is called on the screens. What the service keeps is read in the
// stand-in's state file.
class PeopleRoad : public Road {
public:
    // The user who writes to the new account.
    using Account = RoadSteps::Account;

    PeopleRoad(Account peer, std::string standInState, FILE* out = stdout);

    RoadDriver& driver() override { return *m_driver; }
    void poll() override;
    void resume(size_t step, const std::string& memo) override;

    // The new account's mobile number, which is also its login name.
    const std::string& mobile() const { return m_mobile; }
    static std::string firstPassword() { return "people123"; }
    static std::string newPassword() { return "people456"; }
    static std::string peerMessage() { return "你好，新朋友"; }
    // The writer's name in the service's lists (the message carries the login name).
    static std::string peerNickname() { return "Lyra"; }
    // The super star whose home page the road opens, follows and blocks.
    static std::string singerName() { return "Bo"; }
    static std::string singerUid() { return "10002"; }

    // Controls every part of the road looks for.
    static std::shared_ptr<UIView> menuPhoto();
    static bool tapRow(const std::string& text);
    static bool goBack();
    static bool hudShows(const std::string& text);
    static std::shared_ptr<UIView> squareTab();
    // A text field by its placeholder, whatever it holds now.
    static std::shared_ptr<UIView> fieldWithPlaceholder(const std::string& placeholder);
    // The first visible view of the class.
    template <typename View> static std::shared_ptr<View> shown() {
        return std::dynamic_pointer_cast<View>(RoadControls::find(
            [](const UIView& view) { return dynamic_cast<const View*>(&view) != nullptr; }));
    }
    // The ranks' tab of the tab bar, in the everyday or the festive look.
    static std::shared_ptr<UIView> ranksTab();
    // From the tab screen to the square's super stars, the singer among them.
    static void addSuperStarSteps(std::vector<RoadDriver::Step>& road);
    // A drag down the list, as a person collects what is new.
    static void pullDown();
    // The title of the button in the task list's row of the task, "" without the row.
    static std::string taskButtonTitle(const std::string& task);
    // The task's coins claimed with its button, tried again while the list
    // slides in; done once the row says so and the service kept it.
    static RoadDriver::Step claimTheTask(const std::string& name, const std::string& task,
                                         std::function<bool()> kept);
    static RoadDriver::Step openTheSettings(const std::string& name);
    static RoadDriver::Step backToTheSideMenu(const std::string& name);
    static RoadDriver::Step backToTheTabs(const std::string& name);

private:
    std::vector<RoadDriver::Step> steps();
    void addAccountSteps(std::vector<RoadDriver::Step>& road);
    void addRestartSteps(std::vector<RoadDriver::Step>& road);
    void addMessageSteps(std::vector<RoadDriver::Step>& road);
    void addPlatformSteps(std::vector<RoadDriver::Step>& road);
    void addHeadPictureSteps(std::vector<RoadDriver::Step>& road);
    void addNoticeSteps(std::vector<RoadDriver::Step>& road);
    void addHomePageSteps(std::vector<RoadDriver::Step>& road);
    void addBlacklistSteps(std::vector<RoadDriver::Step>& road);
    void addFindingSteps(std::vector<RoadDriver::Step>& road);
    void addNearbySteps(std::vector<RoadDriver::Step>& road);
    void addRankSteps(std::vector<RoadDriver::Step>& road);
    RoadDriver::Step blockFromTheChat(const std::string& name, const std::string& uid);
    bool smsCodeArrived();
    bool peerWrote();
    void askTheStandIn(const std::string& pathAndQuery);
    bool standInAgreed() const;
    // Rows of the stand-in's state that the query counts, for the logged-in user.
    int64_t countForMe(const std::string& sql, const std::vector<std::string>& more = {}) const;

    Account m_peer;
    StandInStateFile m_standIn;
    std::shared_ptr<nlohmann::json> m_control = std::make_shared<nlohmann::json>();
    std::string m_mobile;
    std::string m_smsCode;
    bool m_asking = false;
    bool m_peerDone = false;
    std::unique_ptr<RoadDriver> m_driver;
};
