#pragma once

#include "RoadDriver.h"
#include "StandInStateFile.h"

#include <cstdint>
#include <string>
#include <vector>

// The wallet on the works road: coins recharged through the store on this
// machine from the side menu's wallet (the store answers the purchase twice,
// and the coins come once), the balance seen on the recharge
// screen, and a gift bought with them sent on the work the play centre
// plays, its giving seen in the work's received gifts. What the service
// counted (the wallet, the gift) is read from the stand-in's state file.
class WalletRoadSteps {
public:
    // The smallest pack: 6 yuan, 70 coins a yuan.
    static constexpr const char* kPack = "6";
    static constexpr int64_t kPackCoins = 420;
    // A gift for a work dearer than the seeded balance alone pays for.
    static constexpr int64_t kGift = 12;
    static constexpr const char* kGiftName = "皇冠";
    static constexpr int64_t kGiftCoins = 300;

    WalletRoadSteps(StandInStateFile state, std::string uid)
        : m_state(std::move(state)), m_uid(std::move(uid)) {}

    // From the tab screen to the wallet, a pack bought and the store's
    // purchase answered, to the balance shown; back on the tab screen.
    void addRecharge(std::vector<RoadDriver::Step>& road);
    // In the play centre playing the work: the gift panel, the gift sent, the
    // work's received gifts, the panel closed.
    void addGift(std::vector<RoadDriver::Step>& road, int64_t wid);

    // What the service counts.
    int64_t coins() const;
    int64_t giftsOnTheWork(int64_t wid) const;
    // The coins the recharge started from, as the service counted them.
    int64_t coinsBeforeRecharge() const { return m_coinsBefore; }

private:
    bool buyThePack();
    bool sendTheGift();

    StandInStateFile m_state;
    std::string m_uid;
    int64_t m_coinsBefore = -1;
    int64_t m_coinsBeforeGift = -1;
    int64_t m_giftsBefore = -1;
    double m_packTapped = -10;
    double m_tileTapped = -10;
    bool m_bought = false;
};
