/*
 * Checks the shared audio session: route changes, the record permission and the log of category,
 * activation and override changes. Setters take effect at once for the getters, while listeners
 * and permission answers arrive later on another thread. The tests therefore collect answers under
 * a mutex and wait on a condition variable with a ten second limit. As the session is one object
 * for the whole process, what one test leaves in it can reach the next.
 */
#include "platform/audio/AudioTestSupport.h"

#include "platform/audio/AudioSession.h"
#include "platform/foundation/RunLoop.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

using namespace audio_test;
using platform::AudioSession;

namespace {

class AudioSessionTest : public AudioTest {};

// A change is reported when the route or the input flag differs from before: HeadsetInOut losing
// its input counts, a repeated Headphones does not. Of the eight steps six are heard.
TEST_F(AudioSessionTest, scriptedRouteChangesReachTheListenerOncePerChangeOffTheMainThread) {
    struct Step {
        const char* route;
        bool input;
        bool heard;
    } steps[] = {
        {"Headphones", true, true},    {"Headphones", true, false}, {"HeadsetInOut", true, true},
        {"HeadsetInOut", false, true}, {"Speaker", false, true},    {"ReceiverAndMicrophone", true, true},
        {"Speaker", true, true},       {"Speaker", true, false},
    };
    auto& session = AudioSession::sharedInstance();
    EXPECT_EQ(session.currentRouteName(), "Speaker");

    std::mutex mutex;
    std::condition_variable heard;
    std::vector<AudioSession::RouteChange> changes;
    bool onMain = false;
    // onMain collects over all calls, so a single call on the main thread is enough to fail the
    // test.
    session.addRouteChangeListener([&](const AudioSession::RouteChange& change) {
        std::lock_guard lock(mutex);
        onMain = onMain || platform::RunLoop::main().isMainThread();
        changes.push_back(change);
        heard.notify_all();
    });
    size_t expected = 0;
    for (const Step& step : steps) {
        session.setRoute(step.route, step.input);
        // Read straight after the setter, without waiting for the listener: the session's own
        // state changes before setRoute() returns.
        EXPECT_EQ(session.currentRouteName(), step.route);
        EXPECT_EQ(session.isInputAvailable(), step.input);
        if (step.heard)
            ++expected;
    }
    std::unique_lock lock(mutex);
    // The wait ends at six or more, and the equality after it then rejects a surplus that has
    // already arrived. The lock stays held to the end, so the list cannot change while it is read.
    ASSERT_TRUE(heard.wait_for(lock, std::chrono::seconds(10), [&] { return changes.size() >= expected; }));
    ASSERT_EQ(changes.size(), expected);
    EXPECT_FALSE(onMain);
    size_t i = 0;
    std::string previous = "Speaker";
    for (const Step& step : steps) {
        if (!step.heard)
            continue;
        EXPECT_EQ(changes[i].route, step.route);
        EXPECT_EQ(changes[i].inputAvailable, step.input);
        // When only the input flag changed, the previous route equals the new one, as in the
        // HeadsetInOut step without input.
        EXPECT_EQ(changes[i].previousRoute, previous);
        previous = step.route;
        ++i;
    }
}

// The forced answer wins over the environment: denied with a forced yes is granted. With neither
// given the answer is yes.
TEST_F(AudioSessionTest, theRecordPermissionIsAnsweredOffTheMainThreadAsTheSettingOrTheTestSays) {
    auto& session = AudioSession::sharedInstance();
    struct Case {
        const char* setting; // LYRANO_MIC_PERMISSION, or none
        std::optional<bool> forced;
        bool granted;
    };
    const Case cases[] = {{nullptr, std::nullopt, true},
                          {"denied", std::nullopt, false},
                          {"granted", std::nullopt, true},
                          {"denied", true, true},
                          {nullptr, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting ? c.setting : "-") +
                     (c.forced ? (*c.forced ? " forced yes" : " forced no") : ""));
        // The environment keeps the last case's value, so each case sets or clears it. The final 1
        // makes setenv replace an existing value, as needed when going from denied to granted.
        if (c.setting)
            setenv("LYRANO_MIC_PERMISSION", c.setting, 1);
        else
            unsetenv("LYRANO_MIC_PERMISSION");
        // An empty optional takes back the answer forced by an earlier case.
        session.setRecordPermissionForTesting(c.forced);
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<bool> answer;
        // Starts at the failing value, so only a callback that ran off the main thread can clear
        // it.
        bool onMain = true;
        session.requestRecordPermission([&](bool granted) {
            std::lock_guard lock(mutex);
            onMain = platform::RunLoop::main().isMainThread();
            answer = granted;
            answered.notify_all();
        });
        std::unique_lock lock(mutex);
        ASSERT_TRUE(answered.wait_for(lock, std::chrono::seconds(10), [&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.granted);
        EXPECT_FALSE(onMain);
    }
    // Both the variable and the session belong to the whole process and would otherwise affect
    // later tests.
    unsetenv("LYRANO_MIC_PERMISSION");
    session.resetForTesting();
}

// The full log is compared, so order and number count as well as content. Changing the category
// while the speaker override is on must add no override entry of its own.
TEST_F(AudioSessionTest, categoryActivationAndOverrideChangesAreRecorded) {
    auto& session = AudioSession::sharedInstance();
    using Change = AudioSession::Change;
    session.setActive(true);
    session.setCategory(AudioSession::Category::PlayAndRecord);
    session.overrideOutputAudioPort(AudioSession::OutputOverride::Speaker);
    session.setCategory(AudioSession::Category::Playback);
    session.overrideOutputAudioPort(AudioSession::OutputOverride::None);
    session.setActive(false);

    Change activeOn{Change::Kind::Active};
    activeOn.active = true;
    Change playAndRecord{Change::Kind::Category};
    playAndRecord.category = AudioSession::Category::PlayAndRecord;
    Change speaker{Change::Kind::Override};
    speaker.outputOverride = AudioSession::OutputOverride::Speaker;
    Change playback{Change::Kind::Category};
    playback.category = AudioSession::Category::Playback;
    // This entry and activeOff set only their kind; they rely on the defaults being no override
    // and not active.
    Change none{Change::Kind::Override};
    Change activeOff{Change::Kind::Active};
    std::vector<Change> expected{activeOn, playAndRecord, speaker, playback, none, activeOff};
    EXPECT_EQ(session.changes(), expected);
    EXPECT_EQ(session.category(), AudioSession::Category::Playback);
    EXPECT_FALSE(session.isActive());
    EXPECT_EQ(session.outputOverride(), AudioSession::OutputOverride::None);
}

} // namespace
