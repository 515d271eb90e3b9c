#include "WorksRoad.h"

#include "RoadControls.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "base/category/NSStringExtended.h"
#include "base/model/OpusInfo.h"
#include "base/model/VLCollectionInfo.h"
#include "media/Core/Video/COnlineVideoPlayer.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UITextField.h"
#include "ui/Common/Lyric/VLTwoLineLyricView.h"
#include "ui/works/NowPlayingSongViewController.h"
#include "ui/works/VLCollectionManager.h"
#include "ui/works/VLUserInfoTableViewCell.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

using S = RoadSteps;

// Enough of the work heard for its lyric to have moved on.
constexpr unsigned kHeardMilliseconds = 4000;

std::shared_ptr<NowPlayingSongViewController> playCentre() {
    return NowPlayingSongViewController::defaultPlayCenterViewCtrl();
}

// The play centre has turned in and stands on top of the screens.
bool playCentreStands() {
    auto navigation = VLAppDelegate::rootNavController();
    return navigation && navigation->topViewController() == playCentre();
}

// A label or button that shows the text, reachable by a tap.
std::shared_ptr<UIView> reachableStartingWith(const std::string& text, const UIView* within = nullptr) {
    return RoadControls::reachable(RoadControls::find(
        [&](const UIView& view) { return RoadControls::shownText(view).starts_with(text); }, within));
}

std::shared_ptr<UIView> focusedField() {
    return RoadControls::find([](const UIView& view) {
        auto* field = dynamic_cast<const UITextField*>(&view);
        return field && field->isFirstResponder();
    });
}

// The play centre lists the comment as the service keeps it, escaped.
bool commentShown(const std::string& text, int64_t touid) {
    auto centre = playCentre();
    if (!centre)
        return false;
    for (const auto& entry : centre->commentArray())
        if (stringDecode(platform::Json::getString(entry, "content")) == text)
            return touid == 0 || platform::Json::getInt64(entry, "touid") == touid;
    return false;
}

// Sent, the text takes the keyboard down and the input bar comes to rest
// below the screen, leaving the new row in sight (and in the step's picture).
bool keyboardDown() {
    auto centre = playCentre();
    auto bar = centre ? centre->chatInputView() : nullptr;
    return bar && !focusedField() && !platform::KeyboardPresenter::shared().isVisible() &&
           bar->layer()->animationKeys().empty();
}

// The collections screen's inline bar: its slider, shown under the playing row.
std::shared_ptr<UISlider> rowSlider() {
    return std::dynamic_pointer_cast<UISlider>(RoadControls::reachable(RoadControls::find(
        [](const UIView& view) { return dynamic_cast<const UISlider*>(&view) != nullptr; })));
}

// A drag upwards over the middle of the screen, as a person scrolls to what lies below.
void scrollUp() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    const double x = screen.size.width / 2;
    platform::TouchDriver().pan(CGPointMake(x, screen.size.height * 0.75),
                                CGPointMake(x, screen.size.height * 0.45), 0.3, 10);
}

std::shared_ptr<VLCollectionInfo> collected() {
    for (const auto& info : *VLCollectionManager::defaultManager()->collectionArray())
        if (info->wid.value_or("") == std::to_string(WorksRoad::kWork))
            return info;
    return nullptr;
}

std::string runToken() {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    return std::to_string(seconds.count());
}

} // namespace

WorksRoad::WorksRoad(Account account, std::string standInState, FILE* out)
    : m_account(std::move(account)), m_state(standInState), m_comment("road comment " + runToken()),
      m_reply("road reply " + runToken()), m_wallet(StandInStateFile(standInState), kUid),
      m_driver(std::make_unique<RoadDriver>(steps(), out)) {}

void WorksRoad::poll() {
    S::tapGuidesAway();
    m_driver->poll();
}

bool WorksRoad::plays(int64_t wid) const {
    auto centre = playCentre();
    return centre && centre->isInPlayingState() && centre->opusInfo() && centre->opusInfo()->kid == wid;
}

bool WorksRoad::heard(int64_t wid) const {
    auto centre = playCentre();
    return plays(wid) && centre->player()->GetCurrentTime() >= kHeardMilliseconds;
}

bool WorksRoad::heardWithItsLyric(int64_t wid) const {
    auto centre = playCentre();
    auto lyric = centre ? std::dynamic_pointer_cast<VLTwoLineLyricView>(centre->lyricView()) : nullptr;
    return heard(wid) && lyric && lyric->isRefreshing() && lyric->preparedLineCount() >= 2;
}

bool WorksRoad::typeAndSend(const std::string& text) {
    if (!focusedField())
        return false;
    platform::TouchDriver touch;
    touch.type(text);
    touch.pressKey(platform::Key::Return);
    return true;
}

// The shares of the work by anyone, as the service counts them.
long WorksRoad::sharesOfTheWork() {
    return static_cast<long>(
        m_state.number("SELECT COUNT(*) FROM shares WHERE wid = ?", {std::to_string(kWork)}));
}

// The service's own state: the flag a deleted work carries.
bool WorksRoad::setWorkDeleted(int64_t wid, bool deleted) {
    return m_state.changeOne("UPDATE community_works SET deleted = ? WHERE id = ?",
                             {deleted ? "1" : "0", std::to_string(wid)});
}

// The bars over the picture come with a tap on it and fade in; a table
// scrolled down is brought back to the picture first.
bool WorksRoad::tapOnTheBars(const char* picture, std::function<void()>* beforeTap) {
    if (auto control = S::reachablePicture(picture)) {
        if (beforeTap && *beforeTap)
            std::exchange(*beforeTap, nullptr)();
        return RoadDriver::tap(control);
    }
    if (RoadControls::withPicture(picture))
        return false;
    const CGRect screen = UIScreen::mainScreen().bounds();
    auto centre = playCentre();
    if (centre && centre->tableView() && centre->tableView()->contentOffset().y > 0) {
        platform::TouchDriver().pan(CGPointMake(screen.size.width / 2, 150),
                                    CGPointMake(screen.size.width / 2, 600), 0.3, 10);
        return false;
    }
    if (S::now() - m_pictureTapped < 1)
        return false;
    m_pictureTapped = S::now();
    platform::TouchDriver().tap(CGPointMake(screen.size.width / 2, screen.size.width / 2));
    return false;
}

std::vector<RoadDriver::Step> WorksRoad::steps() {
    std::vector<RoadDriver::Step> road;
    // A run before may have ended with the work deleted.
    road.push_back(
        {"the stand-in serves the road's works",
         [this] { return setWorkDeleted(kDeletedWork, false) && setWorkDeleted(kOwnFirstWork, true); },
         [] { return true; }, 10, 10});
    for (auto& step : S::startAndLogIn(m_account))
        road.push_back(std::move(step));
    m_wallet.addRecharge(road);
    addPlayCentreSteps(road);
    addHomePageSteps(road);
    addOwnHomePageSteps(road);
    addCollectionSteps(road);
    addOfflineSteps(road);
    addShakeSteps(road);
    return road;
}

void WorksRoad::addPlayCentreSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back({platform::FormatString("find %@ on the square", kWorkTitle),
                    [this] {
                        if (reachableStartingWith(kWorkTitle))
                            return true;
                        // A scroll at a time: the list comes to rest before the next one.
                        if (!RoadDriver::tap(S::squareTab()) && S::now() - m_squareScrolled >= 1.5) {
                            m_squareScrolled = S::now();
                            scrollUp();
                        }
                        return false;
                    },
                    [] { return reachableStartingWith(kWorkTitle) != nullptr; }, 60, 60, true});
    road.push_back(stallTheMedia());
    road.push_back({platform::FormatString("open %@ from the square", kWorkTitle),
                    [this] {
                        // A tap while the square still glides only stops it: tap again a little later.
                        auto centre = playCentre();
                        if (centre && centre->playList().getCurrentWid() == std::to_string(kWork))
                            return true;
                        if (S::now() - m_tileTapped >= 1.5 &&
                            RoadDriver::tap(reachableStartingWith(kWorkTitle)))
                            m_tileTapped = S::now();
                        return false;
                    },
                    [this] { return plays(kWork); }, 60, 60, true});
    addStallSteps(road);
    // The work is short: it repeats while the road comments on it, as the list would move on.
    road.push_back({"have the work repeat", [this] { return tapOnTheBars("all_cycle"); },
                    [] { return RoadControls::withPicture("single_cycle") != nullptr; }, 30, 60});
    road.push_back({"hear it with its lyric moving", [] { return true; },
                    [this] { return heardWithItsLyric(kWork); }, 30, 60, true});
    road.push_back({"write a comment",
                    [this] {
                        if (!focusedField())
                            return RoadDriver::tap(S::button("评论")) && false;
                        return typeAndSend(m_comment);
                    },
                    [this] { return commentShown(m_comment, 0) && keyboardDown(); }, 30, 60, true});
    road.push_back({"answer another listener's comment",
                    [this] {
                        if (focusedField())
                            return typeAndSend(m_reply);
                        if (m_replyChosen)
                            return false;
                        if (auto reply = S::button("回复此评论")) {
                            m_replyChosen = RoadDriver::tap(reply);
                            return false;
                        }
                        // A sheet on its way in, or the row under something: wait for it.
                        if (RoadControls::withText("回复此评论"))
                            return false;
                        // A tap on a row still gliding may reach the one beside it: that sheet is put away.
                        if (RoadControls::withText("删除评论")) {
                            RoadDriver::tap(S::button("取消"));
                            return false;
                        }
                        if (S::now() - m_rowTapped < 1.5)
                            return false;
                        m_rowTapped = S::now();
                        if (auto row = RoadControls::rowWithText(kOthersComment))
                            RoadDriver::tap(RoadControls::reachable(row));
                        else
                            scrollUp();
                        return false;
                    },
                    [this] { return commentShown(m_reply, kOthersUid) && keyboardDown(); }, 60, 60, true});
    road.push_back({"share the work with a WeChat friend",
                    [this] {
                        if (m_sharesBefore < 0)
                            m_sharesBefore = sharesOfTheWork();
                        // The WeChat app asks before it sends; its answer comes back to the play centre.
                        if (RoadControls::withText("微信") && RoadDriver::tap(S::button("确定")))
                            return true;
                        if (m_shareChosen)
                            return false;
                        if (RoadDriver::tap(S::reachablePicture("weixinShare"))) {
                            m_shareChosen = true;
                            return false;
                        }
                        if (!RoadControls::withPicture("weixinShare"))
                            RoadDriver::tap(S::button("分享"));
                        return false;
                    },
                    [this] { return sharesOfTheWork() > m_sharesBefore; }, 30, 60, true});
    m_wallet.addGift(road, kWork);
    road.push_back({"collect the work and download it",
                    [this] {
                        if (VLCollectionManager::defaultManager()->isCollected(std::to_string(kWork)))
                            return true;
                        tapOnTheBars("collection_normal", &m_beforeCollecting);
                        return false;
                    },
                    // Whole on disk, or broken off (the collections screen downloads it again).
                    [] {
                        auto info = collected();
                        return info && !info->isDownLoading;
                    },
                    120, 120, true});
}

void WorksRoad::addHomePageSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back({"open the singer's home page at the works",
                    [this] {
                        if (RoadControls::rowWithText(kWorkTitle))
                            return true;
                        // The segment names the count after the title ("作品 4").
                        if (m_homePageOpened)
                            return RoadDriver::tap(reachableStartingWith("作品")) && false;
                        auto centre = playCentre();
                        auto card = centre ? centre->userInfoCell() : nullptr;
                        m_homePageOpened =
                            card && RoadDriver::tap(RoadControls::reachable(card->userPhotoBtn()));
                        return false;
                    },
                    [] { return RoadControls::rowWithText(kWorkTitle) != nullptr; }, 30, 60, true});
    addDeletedAndTapped(road, kDeletedWork, kDeletedTitle, kNextWork,
                        "tap the deleted work: the next one plays");
    road.push_back({platform::FormatString("the service brings %@ back", kDeletedTitle),
                    [this] { return setWorkDeleted(kDeletedWork, false); }, [] { return true; }, 10, 10});
}

void WorksRoad::addOwnHomePageSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back({platform::FormatString("the service brings %@ back", kOwnFirstTitle),
                    [this] { return setWorkDeleted(kOwnFirstWork, false); }, [] { return true; }, 10, 10});
    road.push_back(S::backToTheTabScreen());
    road.push_back(
        S::openOwnHomePageAtWorks([] { return RoadControls::rowWithText(kOwnFirstTitle) != nullptr; }));
    addDeletedAndTapped(road, kOwnFirstWork, kOwnFirstTitle, kOwnSecondWork,
                        "tap the deleted first work: the second plays");
}

// The service deletes a work the list on the screen shows; a tap on its row
// plays the one that takes its place.
void WorksRoad::addDeletedAndTapped(std::vector<RoadDriver::Step>& road, int64_t wid, const char* title,
                                    int64_t next, const char* tapName) {
    road.push_back({platform::FormatString("the service deletes %@", title),
                    [this, wid] { return setWorkDeleted(wid, true); }, [] { return true; }, 10, 10});
    road.push_back(
        {tapName,
         [title] { return RoadDriver::tap(RoadControls::reachable(RoadControls::rowWithText(title))); },
         [this, wid, next] { return plays(next) && playCentreStands() && passedOverAsDeleted(wid); }, 60, 60,
         true});
}

// The service holds the work deleted, and the play centre took it out of its
// list for that answer; a work whose media fails stays in the list when the
// play centre goes on to the next.
bool WorksRoad::passedOverAsDeleted(int64_t wid) const {
    auto centre = playCentre();
    if (!centre ||
        m_state.number("SELECT deleted FROM community_works WHERE id = ?", {std::to_string(wid)}) != 1)
        return false;
    const auto& listed = centre->playList().wids();
    return std::find(listed.begin(), listed.end(), std::to_string(wid)) == listed.end();
}

RoadDriver::Step WorksRoad::openTheCollections() {
    return {"open the collections from the side menu",
            [] {
                if (RoadDriver::tap(S::reachableText("收藏")))
                    return true;
                RoadDriver::tap(S::ownPhotoButton());
                return false;
            },
            [] { return RoadControls::rowWithText(kWorkTitle) != nullptr; },
            30,
            60,
            true};
}

void WorksRoad::addCollectionSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back(S::backToTheTabScreen());
    road.push_back(openTheCollections());
    road.push_back({"download again a copy that broke off",
                    [] {
                        auto info = collected();
                        if (!info || VLCollectionManager::isPlayable(*info))
                            return true;
                        // The row's bar reads "暂停0%" once the download broke off; a tap starts it again.
                        auto row = RoadControls::rowWithText(kWorkTitle);
                        return row && RoadDriver::tap(reachableStartingWith("暂停", row.get()));
                    },
                    [] {
                        auto info = collected();
                        return info && VLCollectionManager::isPlayable(*info);
                    },
                    60, 120, true});
    road.push_back(
        {"play the downloaded copy under its row",
         [] { return RoadDriver::tap(RoadControls::reachable(RoadControls::rowWithText(kWorkTitle))); },
         [this] {
             auto slider = rowSlider();
             if (!slider || slider->value() <= 0.05)
                 return false;
             m_sliderBefore = slider->value();
             return true;
         },
         30, 60, true});
    road.push_back({"drag the row's slider and have the drag taken away",
                    [this] {
                        auto slider = rowSlider();
                        if (!slider)
                            return false;
                        const CGRect track = RoadControls::screenFrame(*slider);
                        const double y = track.origin.y + track.size.height / 2;
                        const double thumb = track.origin.x + track.size.width * slider->value();
                        platform::TouchDriver touch;
                        touch.down(CGPointMake(thumb, y));
                        touch.move(CGPointMake(thumb + 10, y));
                        touch.move(CGPointMake(track.origin.x + track.size.width * 0.95, y));
                        touch.cancel();
                        m_sliderBefore = slider->value();
                        return true;
                    },
                    [this] {
                        // The row plays on: its slider follows the play again, back from where the drag left
                        // it.
                        auto slider = rowSlider();
                        return slider && slider->value() < 0.9 && slider->value() > 0.05 &&
                               slider->value() != m_sliderBefore;
                    },
                    15, 30});
}
