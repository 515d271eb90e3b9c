/*
 * Checks how the audio helper turns route changes of the audio session into headset and microphone
 * messages. startAt sets a route and resets the helper so that it begins from that state; changeTo
 * then switches the route and runs the main loop until the fixture's own listener has fired. The
 * watcher, attached to the application messages, records what it hears and when. The order in
 * startAt is essential, because the timing check relies on the fixture's listener running after
 * the helper's.
 */
#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Observer/IObserverApp.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

platform::AudioSession& session() {
    return platform::AudioSession::sharedInstance();
}

// Hears application events 7 and 8 in order, noting the thread and whether the
// route listener was still waiting at the time.
class RouteWatcher : public IObserverApp {
public:
    explicit RouteWatcher(const std::atomic<int>& listenersDone) : m_listenersDone(listenersDone) {}
    void HeadsetStatusChanged(bool present) override { note("headset", present); }
    void MicrophoneStatusChanged(bool present) override { note("microphone", present); }

    std::vector<std::string> heard;
    // Starts true and is only ever cleared, so one late or misplaced message in any case of a loop
    // stays visible to the end.
    bool onMainThreadWhileListenerWaits = true;

private:
    void note(const std::string& what, bool present) {
        heard.push_back(what + (present ? " on" : " off"));
        // With m_doneBefore at 0, a message heard while the helper's listener still waits finds
        // the counter at 0. Had that listener returned first, the fixture's listener could already
        // have raised it to 1, and the flag would drop.
        if (std::this_thread::get_id() != m_mainThread || m_listenersDone.load() != m_doneBefore)
            onMainThreadWhileListenerWaits = false;
    }

public:
    int m_doneBefore = 0;

private:
    // A reference, not a copy: the watcher has to see the counter change while a route change is
    // under way.
    const std::atomic<int>& m_listenersDone;
    std::thread::id m_mainThread = std::this_thread::get_id();
};

class AudioHelperRoutes : public ::testing::Test {
protected:
    void SetUp() override { session().resetForTesting(); }
    void TearDown() override {
        CMessageManager::GetInstance().DetachMessage(kMessageTypeApp, &m_watcher);
        session().resetForTesting();
        AudioHelper::getInstance().resetForTesting();
    }

    // The watcher starts from this route, as if the program had just started.
    void startAt(const std::string& route, bool input) {
        // The route goes in before the helper is reset, since the helper takes its starting flags
        // from the current route.
        session().setRoute(route, input);
        AudioHelper::getInstance().resetForTesting();
        // Added after the helper's, so it runs once the helper's listener returned.
        session().addRouteChangeListener([this](const platform::AudioSession::RouteChange&) { ++m_done; });
        CMessageManager::GetInstance().AttachMessage(kMessageTypeApp, &m_watcher);
    }

    void changeTo(const std::string& route, bool input) {
        int before = m_done.load();
        // Must be set before the route changes, as the watcher compares against it as soon as a
        // message arrives.
        m_watcher.m_doneBefore = before;
        session().setRoute(route, input);
        // The main loop has to run here for the messages to be heard while the listener waits. A
        // failed assertion only leaves this helper, not the calling test.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return m_done.load() > before; }));
        // Delivers whatever is still queued, so that a surplus message would show up in the list.
        platform::RunLoop::main().runPending();
    }

    // Declared ahead of the watcher, which holds a reference to it, so it is built first and
    // destroyed last.
    std::atomic<int> m_done{0};
    RouteWatcher m_watcher{m_done};
};

struct RouteCase {
    const char* name;
    const char* from;
    bool fromInput;
    const char* to;
    bool toInput;
    // The exact messages expected, in order; empty means that the change must stay unheard.
    std::vector<std::string> heard;
};

const RouteCase kRouteCases[] = {
    {"plugging headphones", "Speaker", true, "Headphones", true, {"headset on"}},
    {"unplugging headphones", "Headphones", true, "Speaker", true, {"headset off"}},
    {"speaker to speaker", "Speaker", true, "SpeakerAndMicrophone", true, {}},
    {"headset in and out counts", "Speaker", true, "HeadsetInOut", true, {"headset on"}},
    {"lower-case headphone does not count", "Speaker", true, "headphone", true, {}},
    {"headset before microphone", "Speaker", false, "HeadsetInOut", true, {"headset on", "microphone on"}},
    {"microphone alone", "Speaker", true, "Receiver", false, {"microphone off"}},
};

TEST_F(AudioHelperRoutes, eachFlagIsReportedOnceWhenItChangesHeadsetFirst) {
    for (const RouteCase& c : kRouteCases) {
        SCOPED_TRACE(c.name);
        // The fixture sets up only once per test, so each row resets the session, the helper and
        // the watcher's list by hand.
        TearDown();
        SetUp();
        m_watcher.heard.clear();
        startAt(c.from, c.fromInput);
        changeTo(c.to, c.toInput);
        EXPECT_EQ(m_watcher.heard, c.heard);
        EXPECT_TRUE(m_watcher.onMainThreadWhileListenerWaits);
    }
}

TEST_F(AudioHelperRoutes, theFlagBeforeAnyChangeIsTheStateAtCreation) {
    startAt("HeadphonesMic", true);
    EXPECT_TRUE(AudioHelper::getInstance().hasHeadset());
    EXPECT_TRUE(AudioHelper::getInstance().hasMicophone());
    // Starting again from the opposite state shows that the flags are taken afresh and not left
    // over from the first start.
    TearDown();
    startAt("Speaker", false);
    EXPECT_FALSE(AudioHelper::getInstance().hasHeadset());
    EXPECT_FALSE(AudioHelper::getInstance().hasMicophone());
    changeTo("Headset", true);
    EXPECT_TRUE(AudioHelper::getInstance().hasHeadset());
}

// The word may stand anywhere in the name, as in BluetoothHeadset, but its case has to match.
TEST(AudioHelperNames, headsetWordsAreCaseSensitiveSubstrings) {
    EXPECT_TRUE(AudioHelper::isHeadsetRouteName("Headphone"));
    EXPECT_TRUE(AudioHelper::isHeadsetRouteName("BluetoothHeadset"));
    EXPECT_FALSE(AudioHelper::isHeadsetRouteName(""));
    EXPECT_FALSE(AudioHelper::isHeadsetRouteName("HEADSET"));
    EXPECT_FALSE(AudioHelper::isHeadsetRouteName("Speaker"));
}

} // namespace
