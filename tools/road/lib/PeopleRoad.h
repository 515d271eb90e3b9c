#pragma once

#include "Road.h"
#include "RoadSteps.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The road of a person's account and the people around it, walked from the
// start: a new account registered with the code the service sends to the
// phone, its profile saved, the password changed, a sign-out and a login with
// the new password; the program ended at once and started again, still
// logged in; then another user (the road, as that user, through the
// service's API) writes a private message, which the side menu counts and
// the messages screen shows as a conversation; last a login through the QQ
// app, Weibo bound, and the program ended at once again: the binding holds.
// Controls are found by what they show; nothing is called on the screens.
class PeopleRoad : public Road {
public:
    // The user who writes to the new account.
    using Account = RoadSteps::Account;

    PeopleRoad(Account peer, FILE* out = stdout);

    RoadDriver& driver() override { return *m_driver; }
    void poll() override;
    void resume(size_t step, const std::string& memo) override;

    // The new account's mobile number, which is also its login name.
    const std::string& mobile() const { return m_mobile; }
    static std::string firstPassword() { return "people123"; }
    static std::string newPassword() { return "people456"; }
    static std::string peerMessage() { return "你好，新朋友"; }

private:
    std::vector<RoadDriver::Step> steps();
    void addAccountSteps(std::vector<RoadDriver::Step>& road);
    void addRestartSteps(std::vector<RoadDriver::Step>& road);
    void addMessageSteps(std::vector<RoadDriver::Step>& road);
    void addPlatformSteps(std::vector<RoadDriver::Step>& road);
    bool smsCodeArrived();
    bool peerWrote();

    Account m_peer;
    std::string m_mobile;
    std::string m_smsCode;
    bool m_asking = false;
    bool m_peerDone = false;
    std::unique_ptr<RoadDriver> m_driver;
};
