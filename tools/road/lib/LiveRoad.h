#pragma once

#include "Road.h"
#include "RoadSteps.h"
#include "SpeakerRecording.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The live-room road, as a logged-in person walks it: the live tab; the
// room where the stand-in's seeded member sings a tone, heard at the app's
// sound output; a line in the public chat, back from the chat server; the
// member's card from the audience list, and closed; a rose for the singer
// from the account's coins; a song from the library in microphone mode,
// downloaded and queued; the call to sing when the member's turn gives way,
// and the user's take published until the stand-in's own listener of the
// room's stream has heard it; leaving the room for the live list.
class LiveRoad : public Road {
public:
    using Account = RoadSteps::Account;

    static constexpr const char* kRoomName = "夜曲";
    static constexpr const char* kChatLine = "晚上好，大家";
    static constexpr const char* kGiftName = "玫瑰";

    LiveRoad(Account account, SpeakerRecording speaker, FILE* out = stdout);

    RoadDriver& driver() override { return *m_driver; }
    void poll() override;

private:
    std::vector<RoadDriver::Step> steps();
    std::vector<RoadDriver::Step> enterAndListen();
    std::vector<RoadDriver::Step> chatAndMeet();
    std::vector<RoadDriver::Step> giveAGift();
    std::vector<RoadDriver::Step> queueAndSing();
    std::vector<RoadDriver::Step> leave();

    Account m_account;
    SpeakerRecording m_speaker;
    int64_t m_listenedFrom = 0;
    int64_t m_coinsBefore = 0;
    std::shared_ptr<nlohmann::json> m_stage = std::make_shared<nlohmann::json>();
    double m_askedStage = -10;
    std::unique_ptr<RoadDriver> m_driver;
};
