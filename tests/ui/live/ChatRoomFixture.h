#pragma once

#include "LiveRoomFixture.h"

#include "base/category/NSStringExtended.h"
#include "base/model/VLMicOrderInfo.h"
#include "devservice/chat/ChatPeer.h"

#include <memory>

// A public chat line of room 100 as the chat server writes it.
inline std::string chatLine(const std::string& from, const std::string& text) {
    return "<resp t=\"1\" f=\"" + from + "\" n=\"Orin\" c=\"100\">" + text + "</resp>";
}

// The room screen with its chat joined, and other members played by the test.
class ChatRoomFixture : public LiveRoomFixture {
protected:
    // Enters room rid and waits until the chat joined and the audience arrived.
    void enterAndJoin(const std::string& rid = "100") {
        enterAndJoin(VLLiveRoomViewController::initWithRid(rid));
    }
    void enterAndJoin(std::shared_ptr<VLLiveRoomViewController> room) {
        enter(std::move(room));
        ASSERT_TRUE(runUntil(
            [&] { return joined(std::stoll(screen->rid()), "10001") && !screen->memberList().empty(); }));
    }
    std::unique_ptr<ScriptedMember> member(const std::string& uid, const std::string& rid = "100") {
        auto other = std::make_unique<ScriptedMember>(service(), uid);
        EXPECT_TRUE(other->enterAndJoin(rid));
        return other;
    }
    // Waits until the room's public chat holds count lines.
    bool publicLines(size_t count) {
        return runUntil([&] { return screen->publicMsgList().size() >= count; }, 10);
    }
    std::vector<int64_t> publicKinds() {
        std::vector<int64_t> kinds;
        for (const auto& line : screen->publicMsgList())
            kinds.push_back(line->type());
        return kinds;
    }
    std::string lastLine(const std::string& prefix) {
        std::string found;
        for (const auto& line : chat().receivedText())
            if (line.rfind(prefix, 0) == 0)
                found = line;
        return found;
    }
    // Runs the app a little longer, for things that must not happen.
    void settle(double seconds = 0.3) {
        runUntil([] { return false; }, seconds);
    }
    // An element delivered to this user as the chat server would write it.
    void deliver(std::vector<std::string> pieces) { chat().inject(100, "10001", std::move(pieces)); }
    void announce(const devservice::ChatPeer::Fields& cdata) { chat().announce(100, cdata); }
};
