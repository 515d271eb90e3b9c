/*
 * Checks how CMediaModelFactory creates, replaces and releases the one object it owns per role.
 * SetUp gives it makers for small test classes that write their creation and end into g_log, so a
 * test can compare the exact order of events. The recorder also subscribes to the message bus,
 * which shows whether an old one has left before the new one comes. The factory hands out weak
 * pointers, so a test that locks one has to let go before it expects the object to end. The last
 * test puts the engine's own makers back and checks the class made for each role.
 */
#include "MessageBus.h"

#include "media/Core/Audio/CAudioRecord.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/MediaInterface/CMediaOnlinePlay.h"
#include "media/Core/MediaInterface/CMediaRecord.h"
#include "media/Core/MediaInterface/CMediaReplay.h"
#include "media/Core/MediaInterface/CMediaSaveInterface.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Observer/IAudioStateObserverTarget.h"
#include "media/Core/Observer/IObserverApp.h"
#include "media/Core/OnlinePlay/CAudioWorkPlayer.h"
#include "media/Core/OnlinePlay/COnlineAudioPlayer.h"
#include "media/Core/Replay/CAuditionPlay.h"
#include "media/Core/Save/CSaveAudio.h"
#include "media/Core/Video/CLocalVideoPlayer.h"
#include "media/Core/Video/COnlineVideoPlayer.h"
#include "media/Core/Video/CSaveVidio.h"
#include "media/Core/Video/CVideoRecorder.h"
#include "media/Core/Video/CVideoWorkPlayer.h"
#include "media/Core/other/MessageManager/CMessageManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;
// Shared by the test classes and the screen. Objects released in TearDown still write here, so
// SetUp clears it.
Log g_log;

// A recorder that subscribes as the engine's recorders do and notes its life.
class TestRecorder : public CMediaRecord, public IObserverApp, public IAudioStateObserver {
public:
    explicit TestRecorder(std::string name) : m_name(std::move(name)) {
        // The count is taken before this recorder attaches itself, so it shows who was still on
        // the bus when it was made.
        g_log.push_back("make " + m_name + " with " +
                        std::to_string(bus().ObserverCount(kMessageTypeAudioState)) + " audio observers");
        // With several bases, each cast gives the address of that base's part of the object. The
        // destructor uses the same casts, so that the bus is given the same addresses again.
        bus().AttachMessage(kMessageTypeApp, static_cast<IObserverApp*>(this));
        bus().AttachMessage(kMessageTypeAudioState, static_cast<IAudioStateObserver*>(this));
    }
    ~TestRecorder() override {
        bus().DetachMessage(kMessageTypeApp, static_cast<IObserverApp*>(this));
        bus().DetachMessage(kMessageTypeAudioState, static_cast<IAudioStateObserver*>(this));
        // Written after both detaches, so "end" in the log means that the recorder is already off
        // the bus.
        g_log.push_back("end " + m_name);
    }
    // These methods fill in the interface with fixed answers; the tests here call none of them.
    uint32_t GetCurrentTime() override { return 0; }
    uint32_t GetSingVolume() override { return 0; }
    bool Start(bool, std::shared_ptr<UIView>) override { return true; }
    bool Pause() override { return true; }
    bool Resume() override { return true; }
    bool Stop() override { return true; }
    bool SetupOriginalPlayer() override { return true; }
    bool RotateCamera() override { return false; }
    bool SetFilterModel(int) override { return false; }
    int GetDuration() override { return 0; }
    bool SwitchResource() override { return true; }
    bool SetEchoType(int) override { return true; }
    bool SetAccompanyVolume(float) override { return true; }
    bool SetSingVolume(float) override { return true; }
    int GetStatus() override { return 3; }
    bool IsFreeSing() override { return false; }

private:
    std::string m_name;
};

// A player whose first base is not its role interface, like the work players.
class TestPlayer : public IObserverApp, public CMediaOnlinePlay {
public:
    // The log uses m_name, since name has been moved from by then.
    explicit TestPlayer(std::string name) : m_name(std::move(name)), m_payload(4096, 'x') {
        g_log.push_back("make " + m_name);
    }
    // The log line alone shows that this destructor ran. It does so through a CMediaOnlinePlay
    // pointer only because the base destructors are virtual.
    ~TestPlayer() override { g_log.push_back("end " + m_name); }
    uint32_t GetCurrentTime() override { return 0; }
    uint32_t GetSingVolume() override { return 0; }
    bool Init(const std::string&, std::shared_ptr<UIView>) override { return true; }
    bool Play() override { return true; }
    bool Pause() override { return true; }
    bool Seek(float) override { return true; }
    bool Resume() override { return true; }
    bool Stop() override { return true; }
    int GetDuration() override { return 0; }
    float GetBufferProgress() override { return 1; }
    int GetPlayStatus() override { return 0; }
    void SetTag(int tag) override { m_tag = tag; }
    int GetTag() override { return m_tag; }

private:
    std::string m_name;
    std::string m_payload; // heap memory, so that a partial destruction shows under ASan
    int m_tag = 0;
};

class TestSaver : public CMediaSaveInterface {
public:
    TestSaver() { g_log.push_back("make saver"); }
    ~TestSaver() override { g_log.push_back("end saver"); }
    bool Save() override { return true; }
};

class ReleaseScreen : public IAudioStateObserverTarget {
public:
    // Sent on the bus by the factory's work, this lands in the same log as the object events, so
    // its place between them can be checked.
    void IAudioStateObserver_OnlineObjectRelease() override { g_log.push_back("release announced"); }
};

class Factory : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        CMediaModelMakers makers;
        // The flag becomes part of the name, so the log tells which variant was asked for. No
        // maker is set for the replay role, and a test below relies on that.
        makers.record = [](bool video) { return std::make_shared<TestRecorder>(video ? "camera" : "audio"); };
        makers.onlinePlayer = [](bool video) {
            return std::make_shared<TestPlayer>(video ? "video" : "audio");
        };
        makers.workPlayer = [](bool video) {
            return std::make_shared<TestPlayer>(video ? "video work" : "work");
        };
        makers.save = [](bool) { return std::make_shared<TestSaver>(); };
        CMediaModelFactory::GetInstance().SetMakers(makers);
        // The screen hangs on the default observer as a target. It does not count in
        // ObserverCount, which is why the first recorder still logs 0 audio observers.
        bus().AttachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), m_screen);
    }
    void TearDown() override {
        // The objects are released while the test makers and the screen are still in place, and
        // the engine's makers return only after that.
        CMediaModelFactory::GetInstance().ReleaseAll();
        CMediaModelFactory::GetInstance().ResetMakers();
        bus().DetachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), m_screen.get());
    }

    std::shared_ptr<ReleaseScreen> m_screen = std::make_shared<ReleaseScreen>();
};

} // namespace

TEST_F(Factory, aNewRecorderComesOnlyAfterTheOldOneLeftTheBus) {
    CMediaModelFactory& factory = CMediaModelFactory::GetInstance();
    std::weak_ptr<CMediaRecord> audio = factory.CreateRecord(false);
    ASSERT_FALSE(audio.expired());
    std::weak_ptr<CMediaRecord> camera = factory.CreateRecord(true);
    // The factory was the only owner, since the test did not lock the pointer. Creating the camera
    // recorder therefore had to end the audio one.
    EXPECT_TRUE(audio.expired());
    ASSERT_FALSE(camera.expired());
    EXPECT_EQ(g_log,
              (Log{"make audio with 0 audio observers", "end audio", "make camera with 0 audio observers"}));
    EXPECT_EQ(bus().ObserverCount(kMessageTypeAudioState), 1u);
    factory.ReleaseRecord();
    EXPECT_TRUE(camera.expired());
    // Both subscriptions of the recorder have to be gone, from the audio kind as well as from the
    // app kind.
    EXPECT_EQ(bus().ObserverCount(kMessageTypeAudioState), 0u);
    EXPECT_EQ(bus().ObserverCount(kMessageTypeApp), 0u);
}

TEST_F(Factory, replacingAnOnlinePlayerIsAnnouncedOnceBetweenTheOldAndTheNew) {
    CMediaModelFactory& factory = CMediaModelFactory::GetInstance();
    // With nothing to replace, the first creation announces no release.
    factory.CreateOnlinePlayer(false);
    EXPECT_EQ(g_log, (Log{"make audio"}));
    factory.CreateOnlinePlayer(true);
    EXPECT_EQ(g_log, (Log{"make audio", "end audio", "release announced", "make video"}));
    factory.ReleaseOnlinePlayer();
    // Cleared after the release, so that the next check sees just the creation: with the role
    // empty again, it must bring no further announcement.
    g_log.clear();
    factory.CreateOnlinePlayer(true);
    EXPECT_EQ(g_log, (Log{"make video"}));
}

TEST_F(Factory, releasingAnEmptyRoleDoesNothing) {
    CMediaModelFactory& factory = CMediaModelFactory::GetInstance();
    factory.ReleaseSave();
    factory.ReleaseRecord();
    factory.ReleaseReplay();
    factory.ReleaseOnlinePlayer();
    factory.ReleaseWorkPlayer();
    EXPECT_TRUE(g_log.empty());
    // A role without a maker stays empty.
    EXPECT_TRUE(factory.CreateReplay(false).expired());
    EXPECT_TRUE(factory.GetReplay().expired());
    // A saver is made anew for every save.
    factory.CreateSave(false);
    factory.CreateSave(false);
    // The second creation ends the first saver before it makes another, so the two never exist
    // together.
    EXPECT_EQ(g_log, (Log{"make saver", "end saver", "make saver"}));
}

TEST_F(Factory, aWorkPlayerEndsWholeThroughItsRolePointer) {
    CMediaModelFactory& factory = CMediaModelFactory::GetInstance();
    std::weak_ptr<CMediaOnlinePlay> player = factory.CreateWorkPlayer(true);
    // Locking makes the test a second owner for as long as inUse holds the player.
    std::shared_ptr<CMediaOnlinePlay> inUse = player.lock();
    ASSERT_TRUE(inUse);
    inUse->SetTag(42);
    // Reading the tag back through GetWorkPlayer() shows that it returns the same object and not a
    // new one.
    EXPECT_EQ(factory.GetWorkPlayer().lock()->GetTag(), 42);
    // Without this reset the release would drop only the factory's share; the player would live on
    // and no "end video work" would be logged.
    inUse.reset();
    factory.ReleaseWorkPlayer();
    EXPECT_TRUE(player.expired());
    EXPECT_EQ(g_log, (Log{"make video work", "end video work"}));
}

TEST_F(Factory, theEngineMakersMakeTheAudioAndTheVideoClassOfEachRole) {
    CMediaModelFactory& factory = CMediaModelFactory::GetInstance();
    // Takes out the makers from SetUp, so the calls below create the engine's real classes.
    factory.ResetMakers();
    // The temporary from lock() lives to the end of the statement, long enough for the cast. An
    // empty role and an object of another class both give null and fail the check.
    EXPECT_TRUE(dynamic_cast<CAudioRecord*>(factory.CreateRecord(false).lock().get()));
    EXPECT_TRUE(dynamic_cast<CAuditionPlay*>(factory.CreateReplay(false).lock().get()));
    EXPECT_TRUE(dynamic_cast<COnlineAudioPlayer*>(factory.CreateOnlinePlayer(false).lock().get()));
    EXPECT_TRUE(dynamic_cast<CSaveAudio*>(factory.CreateSave(false).lock().get()));
    EXPECT_TRUE(dynamic_cast<CAudioWorkPlayer*>(factory.CreateWorkPlayer(false).lock().get()));
    // From here on each creation replaces the audio object of its role, so the change from audio
    // to video is exercised as well.
    EXPECT_TRUE(dynamic_cast<CVideoRecorder*>(factory.CreateRecord(true).lock().get()));
    EXPECT_TRUE(dynamic_cast<CLocalVideoPlayer*>(factory.CreateReplay(true).lock().get()));
    EXPECT_TRUE(dynamic_cast<COnlineVideoPlayer*>(factory.CreateOnlinePlayer(true).lock().get()));
    EXPECT_TRUE(dynamic_cast<CSaveVidio*>(factory.CreateSave(true).lock().get()));
    EXPECT_TRUE(dynamic_cast<CVideoWorkPlayer*>(factory.CreateWorkPlayer(true).lock().get()));
    factory.ReleaseAll();
}
