/*
 * Checks how an event id and its parameter list become typed handler calls on observers and screen
 * targets. Messages go through the bus or straight into OnMessage, and small recording classes
 * store what reaches them for comparison with what was sent. An observer handles its own messages,
 * while a screen is reached through the shared default adapter of its event type. There is no
 * fixture, so a test that attaches something must detach it before its local objects go away.
 */
#include "MessageBus.h"

#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/Observer/IAudioStateObserverTarget.h"
#include "media/Core/Observer/IMediaSaveProcessObserver.h"
#include "media/Core/Observer/IMediaSaveProcessObserverTarget.h"
#include "media/Core/Observer/IObserverApp.h"
#include "media/Core/Observer/IObserverAppTarget.h"
#include "media/Core/Observer/IVideoStateObserver.h"
#include "media/Core/other/MessageManager/CMessageManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A screen that answers only the end of a recording.
class FinishOnlyScreen : public IAudioStateObserverTarget {
public:
    // The one override in this class. Other audio events fall to the base class, whose handlers
    // must have bodies for this class to be created at all.
    void IAudioStateObserver_RecordStatusFinish() override { ++finishes; }
    int finishes = 0;
};

// A screen that answers every audio event, counting them by id.
class EveryAudioEventScreen : public IAudioStateObserverTarget {
public:
    // Ids in order of arrival, repeats included, so a wrong order or a double delivery shows as
    // well as a lost event.
    std::vector<int> heard;
    kDownloadStatus download = kDownloadStatusNone;
// Makes a handler without parameters that records its id. The override keyword turns a misspelled
// event name into a compile error.
#define HEARD(name, id)                                                                                      \
    void IAudioStateObserver_##name() override {                                                             \
        heard.push_back(id);                                                                                 \
    }
    // The number is the id the event is sent under, so it must agree with the sender's numbering.
    // 13 is left out because its handler takes a status and is written by hand below.
    HEARD(RecordStatusRecording, 0)
    HEARD(RecordStatusPaused, 1)
    HEARD(RecordStatusStop, 2)
    HEARD(RecordStatusErr, 3)
    HEARD(RecordStatusFinish, 4)
    HEARD(FreeSingFinish, 5)
    HEARD(PlayStatusPlaying, 6)
    HEARD(PlayStatusPaused, 7)
    HEARD(PlayStatusStop, 8)
    HEARD(PlayStatusErr, 9)
    HEARD(PlayStatusBuffering, 10)
    HEARD(OnlinePlayFinish, 11)
    HEARD(OnlineObjectRelease, 12)
    HEARD(DownloadProgressChanged, 14)
    HEARD(OnlinePlayStatusPlaying, 15)
    HEARD(OnlinePlayStatusPaused, 16)
    HEARD(OnlinePlayStatusStop, 17)
    HEARD(OnlinePlayStatusErr, 18)
#undef HEARD
    void IAudioStateObserver_DownloadStatus(kDownloadStatus status) override {
        heard.push_back(13);
        download = status;
    }
};

class ObservedSaveScreen : public IMediaSaveProcessObserverTarget {
public:
    void IMediaSaveProcessObserver_SaveProgressChanged(float value) override { progress.push_back(value); }
    void IMediaSaveProcessObserver_SaveStatusFinish(EFileSaveStatus status, int elapsed) override {
        finished.emplace_back(status, elapsed);
    }
    // Holds values as the handler received them, after conversion from the Variants of the
    // message.
    std::vector<float> progress;
    std::vector<std::pair<EFileSaveStatus, int>> finished;
};

// An engine saver watching its own messages, like a screen but without a target.
class SaveWatcher : public IMediaSaveProcessObserver {
public:
    void SaveProgressChanged(float value) override { progress.push_back(value); }
    void SaveStatusFinish(EFileSaveStatus status, int elapsed) override {
        finished.emplace_back(status, elapsed);
    }
    std::vector<float> progress;
    std::vector<std::pair<EFileSaveStatus, int>> finished;
};

// Overrides two app events, one with a bool and one with an enum, to show both conversions.
class AppWatcher : public IObserverApp {
public:
    void HeadsetStatusChanged(bool connected) override { headset.push_back(connected); }
    void NetWorkStatusChanged(VLNetworkStatus status) override { network.push_back(status); }
    std::vector<bool> headset;
    std::vector<VLNetworkStatus> network;
};

class VideoWatcher : public IVideoStateObserver {
public:
    void PlayStatusReady() override { ++ready; }
    int ready = 0;
};

// The caller picks the type inside each Variant, so a test can send the same status once as an
// enum and once as a plain number.
MessageParams params(std::initializer_list<ZvTools::Variant> values) {
    return MessageParams(values);
}

} // namespace

TEST(Observers, aScreenAnsweringOneEventGetsOnlyThatOne) {
    auto screen = std::make_shared<FinishOnlyScreen>();
    auto every = std::make_shared<EveryAudioEventScreen>();
    bus().AttachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), screen);
    bus().AttachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), every);
    // The same list goes out with each id; the download status event is the one whose value is
    // checked, and handlers without parameters are not disturbed by it.
    const MessageParams download = params({ZvTools::Variant(long(kDownloadStatusFinished))});
    // Runs one id past the last handler, 18, to cover an unknown id as well.
    for (uint32_t id = 0; id <= 19; ++id)
        bus().SendMessage(kMessageTypeAudioState, id, &download);
    bus().DetachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), screen.get());
    bus().DetachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(), every.get());
    // Twenty messages were sent, and id 4 alone may count.
    EXPECT_EQ(screen->finishes, 1);
    std::vector<int> expected;
    for (int id = 0; id <= 18; ++id)
        expected.push_back(id);
    EXPECT_EQ(every->heard, expected); // id 19 does nothing
    EXPECT_EQ(every->download, kDownloadStatusFinished);
}

TEST(Observers, eventsOutsideATypesTableDoNothing) {
    VideoWatcher video;
    bus().AttachMessage(kMessageTypeVideoState, &video);
    bus().SendMessage(kMessageTypeVideoState, 11, nullptr);
    // A valid event after the unknown one shows that the watcher was attached and listening, so
    // the silence before it was not for want of an observer.
    bus().SendMessage(kMessageTypeVideoState, IVideoStateObserver::kPlayStatusReady, nullptr);
    bus().DetachMessage(kMessageTypeVideoState, &video);
    EXPECT_EQ(video.ready, 1);
}

TEST(Observers, parametersArriveConverted) {
    auto screen = std::make_shared<ObservedSaveScreen>();
    SaveWatcher saver;
    AppWatcher app;
    // The saver listens directly and the screen through the adapter, both on one message type, so
    // each list below travels both paths and must give equal records.
    bus().AttachMessage(kMessageTypeSaveProcess, &saver);
    bus().AttachMessage(kMessageTypeSaveProcess, IMediaSaveProcessObserver::GetDefault(), screen);
    bus().AttachMessage(kMessageTypeApp, &app);
    // Sent as a double and received as a float. 0.25 is exact in both, so the results can be
    // compared for equality.
    const MessageParams progress = params({ZvTools::Variant(0.25)});
    const MessageParams failed = params({ZvTools::Variant(kFileSaveFailed), ZvTools::Variant(12000L)});
    // The status travels as the number 0 and must arrive as kFileSaveSuccess, next to the enum
    // form in the list above.
    const MessageParams savedAsNumber = params({ZvTools::Variant(0L), ZvTools::Variant(15L)});
    const MessageParams headset = params({ZvTools::Variant(true)});
    const MessageParams network = params({ZvTools::Variant(long(VLNetworkStatusReachableViaWiFi))});
    bus().SendMessage(kMessageTypeSaveProcess, IMediaSaveProcessObserver::kSaveProgressChanged, &progress);
    bus().SendMessage(kMessageTypeSaveProcess, IMediaSaveProcessObserver::kSaveStatusFinish, &failed);
    bus().SendMessage(kMessageTypeSaveProcess, IMediaSaveProcessObserver::kSaveStatusFinish, &savedAsNumber);
    // An id without a handler on this type. Were it taken for a finish, a third entry would appear
    // in both records.
    bus().SendMessage(kMessageTypeSaveProcess, 2, &failed);
    bus().SendMessage(kMessageTypeApp, IObserverApp::kHeadsetStatusChanged, &headset);
    bus().SendMessage(kMessageTypeApp, IObserverApp::kNetWorkStatusChanged, &network);
    // The manager holds raw pointers to saver and app, which are locals, so they must leave before
    // the test returns.
    bus().DetachMessage(kMessageTypeSaveProcess, &saver);
    bus().DetachMessage(kMessageTypeSaveProcess, IMediaSaveProcessObserver::GetDefault(), screen.get());
    bus().DetachMessage(kMessageTypeApp, &app);

    using Finish = std::pair<EFileSaveStatus, int>;
    const std::vector<Finish> finishes = {{kFileSaveFailed, 12000}, {kFileSaveSuccess, 15}};
    EXPECT_EQ(screen->progress, std::vector<float>{0.25f});
    EXPECT_EQ(screen->finished, finishes);
    EXPECT_EQ(saver.progress, std::vector<float>{0.25f});
    EXPECT_EQ(saver.finished, finishes);
    EXPECT_EQ(app.headset, std::vector<bool>{true});
    EXPECT_EQ(app.network, std::vector<VLNetworkStatus>{VLNetworkStatusReachableViaWiFi});
}

TEST(Observers, theDefaultAdaptersAreSharedAndDoNothingThemselves) {
    // Attach and detach both name the adapter through GetDefault(), so a changing pointer would
    // keep a detach from finding its entry.
    EXPECT_EQ(IObserverApp::GetDefault(), IObserverApp::GetDefault());
    EXPECT_EQ(IAudioStateObserver::GetDefault(), IAudioStateObserver::GetDefault());
    EXPECT_EQ(IMediaSaveProcessObserver::GetDefault(), IMediaSaveProcessObserver::GetDefault());
    const MessageParams finish = params({ZvTools::Variant(kFileSaveSuccess), ZvTools::Variant(1L)});
    // Valid parameters but no target: the adapter has nobody to call and must simply return.
    IMediaSaveProcessObserver::GetDefault()->OnMessage(IMediaSaveProcessObserver::kSaveStatusFinish, &finish,
                                                       nullptr);
    // A target of another kind misses the event.
    auto other = std::make_shared<FinishOnlyScreen>();
    IMediaSaveProcessObserver::GetDefault()->OnMessage(IMediaSaveProcessObserver::kSaveStatusFinish, &finish,
                                                       other);
    // The screen does have a finish handler, but for audio events; a save that finishes must not
    // reach it.
    EXPECT_EQ(other->finishes, 0);
}

TEST(ObserversDeathTest, aMissingParameterAssertsContent) {
    auto screen = std::make_shared<ObservedSaveScreen>();
    // The list is not empty: it holds one Variant without a value. So it is the content that is
    // found wanting, not the length of the list.
    const MessageParams empty = params({ZvTools::Variant()});
    EXPECT_DEATH(IMediaSaveProcessObserver::GetDefault()->OnMessage(
                     IMediaSaveProcessObserver::kSaveStatusFinish, &empty, screen),
                 "content");
    // Here the whole list is null, which must stop at the same assertion as an empty value.
    EXPECT_DEATH(IMediaSaveProcessObserver::GetDefault()->OnMessage(
                     IMediaSaveProcessObserver::kSaveProgressChanged, nullptr, screen),
                 "content");
    // Called directly without being attached. The target is null because an observer handles the
    // event itself.
    AppWatcher app;
    EXPECT_DEATH(app.OnMessage(IObserverApp::kHeadsetStatusChanged, &empty, nullptr), "content");
}
