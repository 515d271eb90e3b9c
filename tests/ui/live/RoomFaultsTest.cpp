#include "LiveIndexFixture.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

// Faults a person meets on the way into a room from the live tab, and while
// in it: each is told with its own message, the room is left for the live
// tab, and nothing of the room runs on (no player, timer, publisher, chat
// connection or heartbeat).
class RoomFaultsTest : public LiveIndexFixture {
protected:
    static constexpr const char* kLossText = "网络不稳定，请退出房间后再试！";

    struct Case {
        const char* what;
        // Done to the service before the room's row is tapped.
        std::function<void()> before;
        // Done once the user has joined the room's chat; none when the room cannot be entered.
        std::function<void()> inside;
        // The error messages shown on the way in, in order; none for a loss aler
        std::vector<std::string> told;
    };

    std::shared_ptr<VLLiveRoomViewController> openTheFirstRoom() {
        auto first = gridRow(0);
        if (!first)
            return nullptr;
        tap(*first->leftRoomView());
        return enteredRoom();
    }
    std::string user() { return LoginManager::defaultManager().getUID(); }
    void failHeartbeats(int count) {
        for (int i = 0; i < count; ++i)
            scriptCommand("heartbeat", {{"status", 6}, {"statusdesc", "gone"}});
    }
    static std::string now() {
        using namespace std::chrono;
        return std::to_string(duration<double>(system_clock::now().time_since_epoch()).count());
    }
    void walk(const Case& c) {
        VLAlertView::resetForTesting();
        platform::AlertStack::shared().reset();
        if (c.before)
            c.before();
        screen = openTheFirstRoom();
        ASSERT_TRUE(screen);
        if (c.inside) {
            ASSERT_TRUE(runUntil([&] { return joined(100, user()); }));
            c.inside();
            ASSERT_TRUE(runUntil([&] { return alertMessage() == kLossText; }));
            tapAlertButton(0);
        }
        for (const auto& text : c.told)
            EXPECT_TRUE(errorShown(text)) << text;
        ASSERT_TRUE(runWithClockUntil([&] { return top() == side; }, 10));
        EXPECT_TRUE(index->view()->window()) << "the live tab shows again";
        expectReleased();
        const std::string uid = user();
        EXPECT_TRUE(runUntil([&] { return !joined(100, uid); }, 5)) << "the chat connection is closed";
        const size_t beats = commandsSeen("heartbeat");
        advance(31);
        drain();
        EXPECT_EQ(commandsSeen("heartbeat"), beats);
        EXPECT_EQ(commandsSeen("exitroom"), 0u) << "only the back button asks to leave";
    }
};

TEST_F(RoomFaultsTest, eachFaultIsToldAndTheRoomLeftWithNothingRunning) {
    openLiveTab();
    const Case cases[] = {
        {"a full room",
         [this] {
             stateRun("UPDATE live_rooms SET capacity = 1 WHERE rid = 100");
             stateRun("INSERT OR REPLACE INTO live_presence (rid, uid, last) VALUES (100, '20002', " + now() +
                      ")");
         },
         {},
         {"房间人数已满", "数据获取失败"}},
        {"the chat connection drops",
         [this] { stateRun("UPDATE live_rooms SET capacity = 100 WHERE rid = 100"); },
         [this] { chat().closeUser(100, user()); },
         {}},
        {"the third heartbeat failure in a row",
         {},
         [this] {
             failHeartbeats(3);
             advance(15);
         },
         {}},
        {"a room that is no more",
         [this] { stateRun("DELETE FROM live_rooms WHERE rid = 100"); },
         {},
         {"房间不存在", "数据获取失败"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        walk(c);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
