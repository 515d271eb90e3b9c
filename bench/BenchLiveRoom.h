#pragma once

// A live room entered without the service, for the room's frame benchmarks:
// the enter reply is given and the chat socket stays shut; lines are fed by hand.
#include "base/category/NSStringExtended.h"
#include "ui/live/VLLiveRoomViewController.h"

class BenchRoom : public VLLiveRoomViewController {
public:
    BenchRoom() : VLLiveRoomViewController("8866") {}
    void fetchEnterRoom() override {
        enterSucceeded({{"status", 1}, {"roomname", "Bench"}, {"msg", stringEncode("欢迎来到星河唱吧")}});
    }
    void connectChatSocket() override {}
};
