#include "LiveRoad.h"

#include "RoadControls.h"
#include "StandInControls.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "base/VLChatMsgInfo.h"
#include "base/account/LoginManager.h"
#include "base/model/MySongInfo.h"
#include "devservice/content/RoadSong.h"
#include "devservice/server/LiveStage.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "platform/graphics/UIScreen.h"
#include "platform/media/LiveStreamPlayer.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/ViewTransition.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/Common/Views/VLImagePlayerView.h"
#include "ui/gifts/VLGiftViewItem.h"
#include "ui/gifts/VLSendGiftViewController.h"
#include "ui/live/VLLiveRoomAudienceCell.h"
#include "ui/live/VLLiveRoomMicSortCell.h"
#include "ui/live/VLLiveRoomTopControlBar.h"
#include "ui/live/VLLiveRoomViewController.h"
#include "ui/live/VLRtmpPublish.h"
#include "ui/songs/MySongManager.h"
#include "ui/songs/VLMusicTableViewCell.h"

namespace {

constexpr const char* kLiveTabPictures[] = {"main_liveroom", "main_liveroom_selected", "main_game_new_year",
                                            "main_game_new_year_selected"};
constexpr long kPublicTab = 0;
constexpr long kQueueTab = 3;
// How long the person listens to the member before joining in (the room's
// heartbeat comes every 15 seconds), and how strong the tone must be at the output.
constexpr double kListenSeconds = 16;
constexpr double kHeardTone = 0.05;
// Between two looks at the stand-in's listener, and between two taps on moving screens.
constexpr double kAskEvery = 1;
constexpr double kLetItSettle = 0.8;


bool hearsTheRoom() {
    auto screen = LiveRoad::room();
    auto player = screen ? screen->rtmpPlayer() : nullptr;
    return player && player->playbackState() == platform::LiveStreamPlayer::PlaybackState::Playing;
}


std::shared_ptr<UIView> shared(UIView* view) {
    return view ? std::static_pointer_cast<UIView>(view->shared_from_this()) : nullptr;
}

bool inARow(const std::shared_ptr<UIView>& view) {
    for (auto at = view; at; at = at->superview())
        if (std::dynamic_pointer_cast<UITableViewCell>(at))
            return true;
    return false;
}

// What a label of the room's rows shows; the notice rows write rich text.
std::string rowText(const UIView& view) {
    auto* rich = dynamic_cast<const RichTextLabel*>(&view);
    return rich ? rich->plainText() : RoadControls::shownText(view);
}

// The row of the room's list whose text holds the words.
std::shared_ptr<UIView> rowShowing(const std::string& words) {
    for (const auto& view : RoadControls::all(
             [&](const UIView& candidate) { return rowText(candidate).find(words) != std::string::npos; }))
        if (inARow(view) && RoadControls::isReachable(*view))
            return view;
    return nullptr;
}

// The audience list's row of the member, found by the member it shows.
std::shared_ptr<UIView> audienceRow(const std::string& uid) {
    return RoadControls::reachable(RoadControls::find([&](const UIView& view) {
        auto* row = dynamic_cast<const VLLiveRoomAudienceCell*>(&view);
        return row && row->chatMsgInfo() && row->chatMsgInfo()->uid() == uid;
    }));
}

std::shared_ptr<UIView> giftTile(const std::string& name) {
    return RoadControls::reachable(RoadControls::find([&](const UIView& view) {
        auto* tile = dynamic_cast<const VLGiftViewItem*>(&view);
        return tile && tile->titleLabel() && tile->titleLabel()->text() == name;
    }));
}

// No gift panel on the screen any more, nor the gift given flying over the room.
bool giftsGone() {
    auto screen = LiveRoad::room();
    auto panel =
        screen ? std::dynamic_pointer_cast<VLSendGiftViewController>(screen->sendGiftViewCtrl()) : nullptr;
    return screen && !(panel && panel->flyingGiftView()) &&
           !RoadControls::find([](const UIView& view) { return dynamic_cast<const VLGiftViewItem*>(&view); });
}

std::shared_ptr<VLMusicTableViewCell> roadSongRow() {
    return std::dynamic_pointer_cast<VLMusicTableViewCell>(RoadControls::find([](const UIView& view) {
        auto* row = dynamic_cast<const VLMusicTableViewCell*>(&view);
        return row && row->songInfo() && row->songInfo()->rid == content::RoadSong::kRid;
    }));
}

// The song row's button once it can be tapped; otherwise the list is
// dragged up a little, and looked at again once it stands still.
std::function<bool()> tapTheSongsButton() {
    auto lastMove = std::make_shared<double>(-10);
    return [lastMove] {
        if (RoadSteps::now() - *lastMove < kLetItSettle)
            return false;
        auto row = roadSongRow();
        if (row && RoadDriver::tap(RoadControls::reachable(shared(row->doneButton()))))
            return true;
        const CGRect screen = UIScreen::mainScreen().bounds();
        platform::TouchDriver().pan(CGPointMake(screen.size.width / 2, screen.size.height - 150),
                                    CGPointMake(screen.size.width / 2, screen.size.height - 350), 0.5, 10);
        *lastMove = RoadSteps::now();
        return false;
    };
}

// A row of the room's microphone queue that shows the song, seen (an alert may lie over it).
bool queueShows(const std::string& song) {
    return RoadControls::find([&](const UIView& view) {
               auto* row = dynamic_cast<const VLLiveRoomMicSortCell*>(&view);
               return row && row->songNameLabel()->text().find(song) != std::string::npos;
           }) != nullptr;
}

bool ownSongQueued() {
    auto screen = LiveRoad::room();
    // Once the library has slid away, and the room stands still.
    return screen && screen->getSelfMicOrderList() > 0 && queueShows(content::RoadSong::kName) &&
           !roadSongRow() && !platform::ViewTransition::isRunning();
}

bool songDownloaded() {
    auto song = MySongManager::defaultManager()->getMySongInfoWithRid(content::RoadSong::kRid);
    return song && song->status == MySongInfo::kStatusDownloaded;
}

bool publishing() {
    auto screen = LiveRoad::room();
    auto publisher = screen ? screen->rtmpPublisher() : nullptr;
    return screen && screen->lyricView() && publisher && publisher->sentFrames() > 0;
}

} // namespace

std::shared_ptr<UIView> LiveRoad::liveTab() {
    for (const char* name : kLiveTabPictures)
        if (auto tab = RoadSteps::reachablePicture(name))
            return tab;
    return nullptr;
}

std::shared_ptr<VLLiveRoomViewController> LiveRoad::room() {
    auto navigation = VLAppDelegate::rootNavController();
    return navigation ? std::dynamic_pointer_cast<VLLiveRoomViewController>(navigation->topViewController())
                      : nullptr;
}

bool LiveRoad::onTab(long tab) {
    auto screen = room();
    if (!screen || !screen->segmentedCtrl())
        return false;
    if (screen->segmentedCtrl()->selectedSegmentIndex() == tab)
        return true;
    RoadDriver::tap(screen->segmentedCtrl()->labelArr()[tab]);
    return false;
}

LiveRoad::LiveRoad(Account account, SpeakerRecording speaker, Fault fault, FILE* out)
    : m_account(std::move(account)), m_speaker(std::move(speaker)), m_fault(fault),
      m_driver(std::make_unique<RoadDriver>(steps(), out)) {}

void LiveRoad::poll() {
    RoadSteps::tapGuidesAway();
    m_driver->poll();
}

std::vector<RoadDriver::Step> LiveRoad::steps() {
    std::vector<RoadDriver::Step> road = RoadSteps::startAndLogIn(m_account);
    auto parts = m_fault == Fault::RelayDrops
                     ? std::vector{enterAndListen(), queueAndAnswer(), loseTheRelay()}
                     : std::vector{enterAndListen(), chatAndMeet(),    giveAGift(),
                                   queueAndAnswer(), singUntilHeard(), leave()};
    for (const auto& part : parts)
        road.insert(road.end(), part.begin(), part.end());
    return road;
}

std::vector<RoadDriver::Step> LiveRoad::enterAndListen() {
    std::vector<RoadDriver::Step> road;
    road.push_back({"open the live tab", [] { return RoadDriver::tap(liveTab()); },
                    [] { return RoadSteps::reachableText(kRoomName) != nullptr; }, 30, 60, true});
    road.push_back({"enter the room where the member sings",
                    [] { return RoadDriver::tap(RoadSteps::reachableText(kRoomName)); },
                    [] {
                        auto screen = room();
                        return screen && !screen->enterRoomInfo().empty() && hearsTheRoom();
                    },
                    30, 60, true});
    road.push_back({"listen to the member's tone at the sound output",
                    [this] {
                        m_listenedFrom = m_speaker.frames();
                        return true;
                    },
                    [this] {
                        const auto window = static_cast<int64_t>(SpeakerRecording::kRate / 2);
                        const int64_t now = m_speaker.frames();
                        return now - m_listenedFrom >= kListenSeconds * SpeakerRecording::kRate &&
                               m_speaker.toneAmplitude(now - window, window, devservice::LiveStage::kToneHz) >
                                   kHeardTone;
                    },
                    30, 45, true});
    return road;
}

std::vector<RoadDriver::Step> LiveRoad::chatAndMeet() {
    std::vector<RoadDriver::Step> road;
    road.push_back({"say a line in the public chat",
                    [] {
                        if (!RoadDriver::tap(RoadSteps::reachablePicture("bf_live_chat")))
                            return false;
                        platform::TouchDriver touch;
                        touch.type(kChatLine);
                        touch.pressKey(platform::Key::Return);
                        return true;
                    },
                    [] { return rowShowing(kChatLine) != nullptr; }, 20, 30, true});
    road.push_back(
        {"open the member's card from the audience",
         [] { return onTab(kAudienceTab) && RoadDriver::tap(audienceRow(devservice::LiveStage::kSinger)); },
         [] {
             return RoadSteps::reachableText(std::string("ID:") + devservice::LiveStage::kSinger) != nullptr;
         },
         10, 30});
    road.push_back(
        {"close the card",
         [] {
             platform::TouchDriver().tap(CGPointMake(160, 60));
             return true;
         },
         [] { return !RoadControls::withText(std::string("ID:") + devservice::LiveStage::kSinger); }, 10,
         30});
    return road;
}

std::vector<RoadDriver::Step> LiveRoad::giveAGift() {
    std::vector<RoadDriver::Step> road;
    road.push_back({"open the room's gifts",
                    [] { return RoadDriver::tap(RoadSteps::reachablePicture("bf_live_sendgift")); },
                    [] { return giftTile(kGiftName) != nullptr; }, 30, 60, true});
    auto lastTap = std::make_shared<double>(-10);
    road.push_back({"give the singer a rose",
                    [this, lastTap] {
                        auto& login = LoginManager::defaultManager();
                        if (RoadSteps::now() - *lastTap < kLetItSettle)
                            return false;
                        *lastTap = RoadSteps::now();
                        if (auto send = RoadSteps::button("送出礼物")) {
                            m_coinsBefore = login.getQCCount();
                            return RoadDriver::tap(send);
                        }
                        RoadDriver::tap(giftTile(kGiftName));
                        return false;
                    },
                    [this] { return LoginManager::defaultManager().getQCCount() < m_coinsBefore; }, 30, 60,
                    true});
    road.push_back({"close the gifts",
                    [] {
                        // The panel's bar first, then the panel: each goes with a tap above it.
                        platform::TouchDriver().tap(CGPointMake(160, 40));
                        return !giftTile(kGiftName);
                    },
                    [] { return giftsGone() && RoadSteps::reachablePicture("bf_live_sort") != nullptr; }, 10,
                    30});
    // The room hears of the gift over the chat: "Lyra送给 Orin 1个玫瑰".
    road.push_back({"see the rose in the public chat", [] { return onTab(kPublicTab); },
                    [] { return rowShowing(std::string("1个") + kGiftName) != nullptr; }, 10, 30, true});
    return road;
}

std::vector<RoadDriver::Step> LiveRoad::queueAndAnswer() {
    std::vector<RoadDriver::Step> road;
    road.push_back({"look at the microphone queue",
                    [] {
                        auto screen = room();
                        return screen && screen->segmentedCtrl() &&
                               RoadDriver::tap(screen->segmentedCtrl()->labelArr()[kQueueTab]);
                    },
                    [] { return queueShows(devservice::LiveStage::kSongName); }, 10, 30});
    road.push_back({"open the song library for the microphone",
                    [] { return RoadDriver::tap(RoadSteps::reachablePicture("bf_live_sort")); },
                    [] { return roadSongRow() != nullptr; }, 30, 60, true});
    road.push_back({"download the road song", tapTheSongsButton(), songDownloaded, 120, 180, true});
    road.push_back({"queue it for the microphone", tapTheSongsButton(), ownSongQueued, 30, 60, true});
    road.push_back({"answer the call to sing",
                    [] { return RoadDriver::tap(RoadSteps::reachableText("去演唱")); }, publishing, 30, 60,
                    true});
    return road;
}

std::vector<RoadDriver::Step> LiveRoad::singUntilHeard() {
    std::vector<RoadDriver::Step> road;
    road.push_back({"sing until the room's listener hears the take", [] { return true; },
                    [this] {
                        if (RoadSteps::now() - m_askedStage >= kAskEvery) {
                            m_askedStage = RoadSteps::now();
                            StandInControls::ask("/live-stage", m_stage);
                        }
                        return m_stage->is_object() && (*m_stage)["heard"].value("take", false) &&
                               publishing();
                    },
                    40, 60, true});
    return road;
}

std::vector<RoadDriver::Step> LiveRoad::leave() {
    std::vector<RoadDriver::Step> road;
    auto lastTap = std::make_shared<double>(-10);
    road.push_back({"leave the room",
                    [lastTap] {
                        if (RoadSteps::now() - *lastTap < kLetItSettle)
                            return false;
                        *lastTap = RoadSteps::now();
                        if (RoadControls::withText("确定要离开房间吗?"))
                            return RoadDriver::tap(RoadSteps::reachableText("确定"));
                        auto screen = room();
                        if (!screen)
                            return false;
                        // The bars show with a tap on the header, and hide again after a while.
                        if (!RoadDriver::tap(RoadControls::reachable(shared(screen->topBar()->backBtn()))))
                            RoadDriver::tap(screen->imgPlayerView());
                        return false;
                    },
                    [] { return !room() && RoadSteps::reachableText(kRoomName) != nullptr; }, 30, 60, true});
    return road;
}

std::vector<RoadDriver::Step> LiveRoad::loseTheRelay() {
    std::vector<RoadDriver::Step> road;
    road.push_back({"the stream relay goes away while the user sings",
                    [this] {
                        m_singingRoom = room();
                        StandInControls::ask("/stop-relay", m_relayStopped);
                        return true;
                    },
                    [this] {
                        return m_relayStopped->is_object() && m_relayStopped->value("status", 0) == 200 &&
                               RoadSteps::reachableText(kLossMessage) != nullptr;
                    },
                    30, 60, true});
    auto lastTap = std::make_shared<double>(-10);
    road.push_back({"close the message and find the room left",
                    [lastTap] {
                        if (RoadSteps::now() - *lastTap < kLetItSettle)
                            return false;
                        *lastTap = RoadSteps::now();
                        return RoadControls::withText(kLossMessage) &&
                               RoadDriver::tap(RoadSteps::button("确定"));
                    },
                    [this] {
                        // Nothing of the turn runs on: no recorder, player or publisher.
                        auto left = m_singingRoom.lock();
                        const bool released = !left || (left->isDestroyed() && !left->rtmpPlayer() &&
                                                        !left->rtmpPublisher() && !left->lyricView());
                        return !room() && released &&
                               CMediaModelFactory::GetInstance().GetRecord().expired() &&
                               !VLLiveRoomViewController::isShowingNetworkAlert() &&
                               RoadSteps::reachableText(kRoomName) != nullptr;
                    },
                    10, 30, true});
    return road;
}
