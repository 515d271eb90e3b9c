#pragma once

#include "Road.h"
#include "RoadSteps.h"
#include "SpeakerRecording.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class UIView;
class VLLiveRoomViewController;

// The live-room road, as a logged-in person walks it: the live tab; the
// room where the stand-in's seeded member sings a tone, heard at the app's
// sound output; a line in the public chat, back from the chat server; the
// member's card from the audience list, and closed; a rose for the singer
// from the account's coins; a song from the library in microphone mode,
// downloaded and queued; the call to sing when the member's turn gives way,
// and the user's take published until the stand-in's own listener of the
// room's stream has heard it; leaving the room for the live list.
//
// With the relay's fault the road goes from the room to the user's turn and
// then the stand-in's stream relay goes away while the user sings: the app
// tells the user the network failed, and once the message is closed the room
// is left for the live list, its recorder, player and publisher released.
class LiveRoad : public Road {
public:
    using Account = RoadSteps::Account;
    enum class Fault { None, RelayDrops };

    static constexpr const char* kRoomName = "夜曲";
    static constexpr const char* kChatLine = "晚上好，大家";
    static constexpr const char* kGiftName = "玫瑰";
    static constexpr const char* kLossMessage = "网络不稳定，请退出房间后再试！";
    // The room's list of the people in it.
    static constexpr long kAudienceTab = 2;

    LiveRoad(Account account, SpeakerRecording speaker, Fault fault = Fault::None, FILE* out = stdout);

    RoadDriver& driver() override { return *m_driver; }
    void poll() override;

    // The live tab of the tab bar, in the everyday or the festive look.
    static std::shared_ptr<UIView> liveTab();
    // The room screen on top of the app's navigation, if that is what shows.
    static std::shared_ptr<VLLiveRoomViewController> room();
    // True once the room's list shows the tab; otherwise taps the tab's title.
    static bool onTab(long tab);
    // Out of the room by its bar's back button, the question answered: the live list again.
    static std::vector<RoadDriver::Step> leave();

private:
    std::vector<RoadDriver::Step> steps();
    std::vector<RoadDriver::Step> enterAndListen();
    std::vector<RoadDriver::Step> chatAndMeet();
    std::vector<RoadDriver::Step> giveAGift();
    std::vector<RoadDriver::Step> queueAndAnswer();
    std::vector<RoadDriver::Step> singUntilHeard();
    std::vector<RoadDriver::Step> loseTheRelay();

    Account m_account;
    SpeakerRecording m_speaker;
    Fault m_fault;
    int64_t m_listenedFrom = 0;
    int64_t m_coinsBefore = 0;
    std::shared_ptr<nlohmann::json> m_stage = std::make_shared<nlohmann::json>();
    double m_askedStage = -10;
    std::shared_ptr<nlohmann::json> m_relayStopped = std::make_shared<nlohmann::json>();
    // The room screen the user sang in, to see it released once left.
    std::weak_ptr<VLLiveRoomViewController> m_singingRoom;
    std::unique_ptr<RoadDriver> m_driver;
};
