/*
 * Checks the order and timing in which the message manager hands messages to engine observers,
 * attached as raw pointers, and to screen targets, attached as shared pointers behind a default
 * adapter. The fixture creates, attaches and owns most parties, and their handlers append names to
 * one log, so the log shows who was called and in which order. Hooks inside the handlers detach,
 * destroy or send again in the middle of a delivery. The main run loop works on a virtual clock,
 * so posted messages arrive when a test runs the loop or advances the clock.
 */
#include "MessageBus.h"

#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Observer/IAudioStateObserverTarget.h"
#include "media/Core/Observer/IObserverApp.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// An engine object listening to type 3 under a name; a hook may act from
// inside its handler.
class NamedObserver : public IAudioStateObserver {
public:
    NamedObserver(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
    void RecordStatusFinish() override {
        // Logged before the hook runs, so whatever a nested delivery logs comes after this name.
        m_log.push_back(m_name);
        // Calling an empty std::function throws, so a party without a hook has to skip it.
        if (onFinish)
            onFinish();
    }
    std::function<void()> onFinish;

private:
    std::string m_name;
    Log& m_log;
};

// The screen side of the same event: the default adapter receives the message and calls this
// handler on the target it was attached with.
class NamedTarget : public IAudioStateObserverTarget {
public:
    NamedTarget(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
    void IAudioStateObserver_RecordStatusFinish() override {
        m_log.push_back(m_name);
        if (onFinish)
            onFinish();
    }
    std::function<void()> onFinish;

private:
    std::string m_name;
    Log& m_log;
};

// The finish event carries no parameters, so a null list is enough. Called on the main thread, it
// returns after the handlers have run.
void sendFinish() {
    bus().SendMessage(kMessageTypeAudioState, IAudioStateObserver::kRecordStatusFinish, nullptr);
}

class MessageBus : public ::testing::Test {
public:
    void SetUp() override { m_clock = platform::RunLoop::main().useVirtualClock(); }
    // Also called by hand between the cases of a table. It detaches parties that a hook has
    // already detached, so a second detach has to be harmless. It leaves both lists filled; a
    // caller that goes on must clear them itself.
    void TearDown() override {
        // Every party of a test leaves the bus, as engine objects and screens do.
        for (auto& observer : m_observers)
            bus().DetachMessage(kMessageTypeAudioState, observer.get());
        for (auto& target : m_targets)
            bus().DetachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), target.get());
        EXPECT_EQ(bus().ObserverCount(kMessageTypeAudioState), 0u);
    }

    // The manager gets a raw pointer while m_observers owns the object. Growing the vector moves
    // only the unique_ptrs, so earlier returned pointers stay valid until the list is cleared.
    NamedObserver* observer(const std::string& name) {
        m_observers.push_back(std::make_unique<NamedObserver>(name, m_log));
        bus().AttachMessage(kMessageTypeAudioState, m_observers.back().get());
        return m_observers.back().get();
    }
    // m_targets keeps the target alive for the rest of the test, because an attachment alone does
    // not, as aTargetThatWentAwayIsSkippedAndForgotten shows.
    std::shared_ptr<NamedTarget> target(const std::string& name) {
        auto made = std::make_shared<NamedTarget>(name, m_log);
        m_targets.push_back(made);
        bus().AttachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), made);
        return made;
    }

    std::shared_ptr<platform::VirtualClock> m_clock;
    // Declared before the parties, which hold references to it, so it is destroyed after them.
    Log m_log;
    std::vector<std::unique_ptr<NamedObserver>> m_observers;
    std::vector<std::shared_ptr<NamedTarget>> m_targets;
};

} // namespace

TEST_F(MessageBus, deliversToEngineObserversFirstThenTargetsEachInAttachOrder) {
    // Targets and observers are attached alternately, so plain attach order would give screen A,
    // recorder, screen B, graph and fail the check.
    target("screen A");
    observer("recorder");
    target("screen B");
    observer("graph");
    sendFinish();
    EXPECT_EQ(m_log, (Log{"recorder", "graph", "screen A", "screen B"}));
}

TEST_F(MessageBus, detachingDuringADeliveryIsSafe) {
    struct Case {
        const char* name;
        std::function<void(MessageBus&, Log&)> arrange;
        Log expected;
    };
    // Each case arranges parties and hooks; then one message is sent.
    std::vector<Case> cases = {
        {"an observer detached by an earlier one is not called",
         [](MessageBus& t, Log&) {
             NamedObserver* first = t.observer("first");
             NamedObserver* second = t.observer("second");
             // The second observer was still attached when the delivery began, so the manager must
             // notice the change before it reaches that entry.
             first->onFinish = [second] { bus().DetachMessage(kMessageTypeAudioState, second); };
         },
         {"first"}},
        {"the running observer may detach itself",
         [](MessageBus& t, Log&) {
             NamedObserver* first = t.observer("first");
             t.observer("second");
             first->onFinish = [first] { bus().DetachMessage(kMessageTypeAudioState, first); };
         },
         {"first", "second"}},
        {"a target detached by an observer is not called",
         [](MessageBus& t, Log&) {
             NamedObserver* first = t.observer("first");
             auto screen = t.target("screen");
             first->onFinish = [raw = screen.get()] {
                 bus().DetachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), raw);
             };
         },
         {"first"}},
        {"a nested send is delivered inside the outer one",
         [](MessageBus& t, Log& log) {
             NamedObserver* first = t.observer("first");
             t.observer("second");
             // Stops the recursion: the nested send calls the first observer again, which now
             // finds true and returns. The log grows as first, nested:, first, second, :nested,
             // and then the outer delivery goes on to second. The flag is shared because the hook
             // outlives this function.
             auto sent = std::make_shared<bool>(false);
             first->onFinish = [sent, &log] {
                 if (*sent)
                     return;
                 *sent = true;
                 log.push_back("nested:");
                 sendFinish();
                 log.push_back(":nested");
             };
         },
         {"first", "nested:", "first", "second", ":nested", "second"}},
    };
    for (Case& c : cases) {
        m_log.clear();
        c.arrange(*this, m_log);
        sendFinish();
        EXPECT_EQ(m_log, c.expected) << c.name;
        // Detach before clearing: the manager holds raw observer pointers, which would dangle if
        // the objects went first.
        TearDown();
        m_observers.clear();
        m_targets.clear();
    }
}

TEST_F(MessageBus, aPartyDetachedAndDestroyedByANestedHandlerIsNeverCalledAgain) {
    NamedObserver* outer = observer("outer");
    // Held outside the fixture's lists, so that the handler below can really destroy it and not
    // just detach it.
    auto doomed = std::make_unique<NamedObserver>("doomed", m_log);
    bus().AttachMessage(kMessageTypeAudioState, doomed.get());
    auto outerScreen = target("outer screen");
    auto doomedScreen = std::make_shared<NamedTarget>("doomed screen", m_log);
    bus().AttachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), doomedScreen);
    // Each outer handler sends a message of another type, whose handler ends
    // the party that comes after it in the outer delivery.
    struct Killer : IObserverApp {
        std::function<void()> act;
        void MemoryWarning() override { act(); }
    } killer;
    killer.act = [&] {
        // The first warning comes from outer and ends doomed; the second comes from outer screen,
        // finds doomed empty and ends doomedScreen. Each dies just before its turn in the outer
        // delivery.
        if (doomed) {
            bus().DetachMessage(kMessageTypeAudioState, doomed.get());
            doomed.reset();
        } else if (doomedScreen) {
            bus().DetachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(),
                                doomedScreen.get());
            doomedScreen.reset();
        }
    };
    bus().AttachMessage(kMessageTypeApp, &killer);
    auto warn = [] { bus().SendMessage(kMessageTypeApp, IObserverApp::kMemoryWarning, nullptr); };
    outer->onFinish = warn;
    outerScreen->onFinish = warn;
    sendFinish();
    // The killer is a local object and TearDown covers only the audio type, so it has to leave the
    // bus here.
    bus().DetachMessage(kMessageTypeApp, &killer);
    EXPECT_EQ(m_log, (Log{"outer", "outer screen"}));
    EXPECT_FALSE(doomed);
    EXPECT_FALSE(doomedScreen);
    EXPECT_EQ(bus().TargetCount(kMessageTypeAudioState), 1u);
}

TEST_F(MessageBus, aTargetAttachedTwiceHasOneEntryAndOneDetachRemovesIt) {
    auto screen = target("screen");
    bus().AttachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), screen);
    EXPECT_EQ(bus().TargetCount(kMessageTypeAudioState), 1u);
    sendFinish();
    EXPECT_EQ(m_log, (Log{"screen"}));
    // If the second attach had added another entry, one would survive this detach and the next
    // send would log the screen twice in all.
    bus().DetachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), screen.get());
    EXPECT_EQ(bus().TargetCount(kMessageTypeAudioState), 0u);
    sendFinish();
    EXPECT_EQ(m_log, (Log{"screen"}));
}

TEST_F(MessageBus, aTargetThatWentAwayIsSkippedAndForgotten) {
    {
        auto screen = std::make_shared<NamedTarget>("gone", m_log);
        bus().AttachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), screen);
    }
    target("stays");
    sendFinish();
    EXPECT_EQ(m_log, (Log{"stays"}));
    // Counted after the send, when the entry of the destroyed target must be gone too.
    EXPECT_EQ(bus().TargetCount(kMessageTypeAudioState), 1u);
}

TEST_F(MessageBus, aSendFromAnotherThreadReturnsOnlyAfterDeliveryOnTheMainThread) {
    NamedObserver* recorder = observer("recorder");
    std::thread::id deliveredOn;
    recorder->onFinish = [&] { deliveredOn = std::this_thread::get_id(); };
    std::atomic<bool> returned{false};
    bool sawDeliveryBeforeReturn = false;
    std::thread sender([&] {
        sendFinish();
        sawDeliveryBeforeReturn = m_log.size() == 1;
        returned = true;
    });
    // The main thread has to keep its loop running here. Joining the sender at once would block
    // both threads, since the send waits for a delivery that only this thread can make.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return returned.load(); }));
    sender.join();
    EXPECT_TRUE(sawDeliveryBeforeReturn);
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
}

TEST_F(MessageBus, aPostWithoutDelayRunsAfterTheCurrentMainQueueItem) {
    observer("recorder");
    platform::RunLoop::main().post([&] {
        bus().PostMessage(kMessageTypeAudioState, IAudioStateObserver::kRecordStatusFinish, 0, nullptr);
        m_log.push_back("item done");
    });
    // The second run picks up work that was queued while the first was running.
    platform::RunLoop::main().runPending();
    platform::RunLoop::main().runPending();
    EXPECT_EQ(m_log, (Log{"item done", "recorder"}));
}

TEST_F(MessageBus, aDelayedPostArrivesOnTimeWithItsOwnCopyOfTheParameters) {
    struct Watcher : IObserverApp {
        std::vector<bool> heard;
        double at = -1;
        void HeadsetStatusChanged(bool connected) override {
            heard.push_back(connected);
            at = platform::RunLoop::main().clock().now();
        }
    } watcher;
    bus().AttachMessage(kMessageTypeApp, &watcher);
    {
        auto params = std::make_unique<MessageParams>();
        params->emplace_back(true);
        bus().PostMessage(kMessageTypeApp, IObserverApp::kHeadsetStatusChanged, 100, params.get());
    } // the sender frees its list at once
    platform::RunLoop::main().runPending();
    // The delay is in milliseconds and the clock in seconds: 100 is due at 0.1. At 0.099 nothing
    // may have arrived; the next step reaches 0.1001, which leaves room for rounding.
    m_clock->advance(0.099);
    EXPECT_TRUE(watcher.heard.empty());
    m_clock->advance(0.0011);
    EXPECT_EQ(watcher.heard, std::vector<bool>{true});
    // The handler sees the time the message was due, not the 0.1001 at which the advance ends.
    EXPECT_NEAR(watcher.at, 0.1, 1e-9);
    bus().DetachMessage(kMessageTypeApp, &watcher);
}

TEST_F(MessageBus, theBlockMessageRunsItsBlockAtTheTimeAsked) {
    int runs = 0;
    MessageParams params;
    params.emplace_back(ZvTools::Variant::Block([&] { ++runs; }));
    bus().SendMessage(kMessageTypeBlock, kBlockMessageId, &params);
    EXPECT_EQ(runs, 1);
    // A post without delay does not run the block inside the call; the count stays at 1 until the
    // loop runs.
    bus().PostMessage(kMessageTypeBlock, kBlockMessageId, 0, &params);
    EXPECT_EQ(runs, 1);
    platform::RunLoop::main().runPending();
    EXPECT_EQ(runs, 2);
    bus().PostMessage(kMessageTypeBlock, kBlockMessageId, 250, &params);
    platform::RunLoop::main().runPending();
    m_clock->advance(0.2);
    EXPECT_EQ(runs, 2);
    m_clock->advance(0.0501);
    EXPECT_EQ(runs, 3);
}

TEST_F(MessageBus, messagesNobodyListensToDoNothing) {
    observer("recorder");
    bus().SendMessage(5, 1, nullptr);
    bus().SendMessage(12, 0, nullptr);
    bus().SendMessage(99, 0, nullptr);
    // A null list is harmless with this id; with kBlockMessageId it stops the program, as the
    // death test below shows.
    bus().SendMessage(kMessageTypeBlock, 1, nullptr);
    bus().PostMessage(5, 1, 0, nullptr);
    platform::RunLoop::main().runPending();
    EXPECT_TRUE(m_log.empty());
}

// Each statement runs in a child process, so what it attaches does not reach this one. The string
// must appear in the output of the failed assertion.
TEST(MessageBusDeathTest, programmingErrorsStopTheProgram) {
    struct Quiet : IAudioStateObserver {};
    EXPECT_DEATH(
        {
            Quiet quiet;
            std::thread([&] { bus().AttachMessage(kMessageTypeAudioState, &quiet); }).join();
        },
        "isMainThread");
    // Attaching an observer twice is an error, unlike attaching a target twice, which keeps one
    // entry.
    EXPECT_DEATH(
        {
            Quiet quiet;
            bus().AttachMessage(kMessageTypeAudioState, &quiet);
            bus().AttachMessage(kMessageTypeAudioState, &quiet);
        },
        "false");
    EXPECT_DEATH(bus().SendMessage(kMessageTypeBlock, kBlockMessageId, nullptr), "content");
    EXPECT_DEATH(
        {
            MessageParams notABlock{ZvTools::Variant(5L)};
            bus().SendMessage(kMessageTypeBlock, kBlockMessageId, &notABlock);
        },
        "content");
}
