// The people road among other people: the writer of the message blocked
// from the conversation, an announcement and the follow notice; a super
// star of the square followed, the star's album and a message to the star,
// who is blocked too; then both leave the blacklist at once.
#include "PeopleRoad.h"

#include "RoadControls.h"

#include "platform/ui/InputEvent.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/messages/VLChatInputView.h"
#include "ui/square/PersonHPHeaderView.h"
#include "ui/square/VLAlbumCollectionViewCell.h"
#include "ui/square/VLClassifyCell.h"

namespace {

using S = RoadSteps;

constexpr const char* kAnnouncement = "歌赛";
constexpr const char* kAnnouncementText = "冬季歌赛开始啦";
constexpr const char* kToSinger = "你好，Bo";
// The first placeholder takes the user's own uid, and the two blocked ids are written out, so they
// have to agree with the uids given to blockFromTheChat: "10001" for the writer and singerUid()
// for the star. A count of 0 proves both removals only while that holds.
constexpr const char* kBlockedBoth =
    "SELECT COUNT(*) FROM blacklist WHERE uid = ? AND tid IN ('10001', '10002')";

// The follow notice's row, as the notices list words it.
std::string followNotice() {
    // Built from peerNickname() on each call, so the step that waits for the row and the step that
    // taps it look for the same wording. The space after the comma belongs to the text being
    // matched.
    return PeopleRoad::peerNickname() + "开始关注了你, 快去看看吧~";
}

// The private chat with the user: its title and its bar's more button.
bool chatWith(const std::string& name) {
    // The name alone is not enough, because the home page from which the chat is opened shows it
    // as well; the more button tells the two screens apart.
    return S::reachablePicture("moreIcon") && S::reachableText(name);
}

// A home page of another user: its header and its message button.
bool homePageShown() {
    // Asks for no name, unlike homePageOf: it serves the step whose page data comes back as junk,
    // when there may be no name to show.
    return PeopleRoad::shown<PersonHPHeaderView>() && S::button("发消息");
}

// The home page of the user: the header's name and the message button.
bool homePageOf(const std::string& name) {
    // The search is confined to the header, so the same name in a row further down the page does
    // not count.
    auto header = PeopleRoad::shown<PersonHPHeaderView>();
    return header && RoadControls::withText(name, header.get()) && S::button("发消息");
}

// The home page's segment of the lists (fans, follows, works...), by its place.
bool tapHomePageSegment(size_t index) {
    // The index counts from 0: with two labels, 1 taps the second one; with a single label the
    // size 1 <= 1 gives false, and the step can try again once the control is filled.
    auto segments = PeopleRoad::shown<VLSegmentedControl>();
    if (!segments || segments->labelArr().size() <= index)
        return false;
    return RoadDriver::tap(segments->labelArr()[index]);
}

// The text field of the chat's input bar.
std::shared_ptr<UIView> chatField() {
    // Looks inside the input bar only, so a text field elsewhere on the screen is never picked.
    // The result is null while the bar is not shown.
    auto bar = PeopleRoad::shown<VLChatInputView>();
    return bar ? RoadControls::reachable(RoadControls::find(
                     [](const UIView& view) { return dynamic_cast<const UITextField*>(&view) != nullptr; },
                     bar.get()))
               : nullptr;
}

// The owner's album under its name, with at least one picture in its grid.
bool albumOf(const std::string& name) {
    // The home page shows the same name, so its header must be gone before the album counts as
    // open.
    return PeopleRoad::shown<VLAlbumCollectionViewCell>() && S::reachableText(name) &&
           !PeopleRoad::shown<PersonHPHeaderView>();
}

} // namespace

// The square's tab in the everyday and the festive look, chosen or not.
std::shared_ptr<UIView> PeopleRoad::squareTab() {
    return S::squareTab();
}

// From the chat screen's more button: the peer goes on the blacklist.
RoadDriver::Step PeopleRoad::blockFromTheChat(const std::string& name, const std::string& uid) {
    // Works over two tries: the first finds no blacklist entry, taps the more button and returns
    // false; a later one finds the entry, taps it and returns true. The entry is looked for first,
    // otherwise the more button would be tapped again over the open menu. The uid is captured by
    // copy, because the step runs after this method has returned.
    return {name,
            [] {
                if (RoadDriver::tap(S::reachableText("加入黑名单")))
                    return true;
                RoadDriver::tap(S::reachablePicture("moreIcon"));
                return false;
            },
            [this, uid] {
                // countForMe fills the first placeholder with the user's own uid and the list in
                // braces fills the rest. Waiting for the menu to go as well leaves the chat
                // uncovered for the next step.
                return countForMe("SELECT COUNT(*) FROM blacklist WHERE uid = ? AND tid = ?", {uid}) == 1 &&
                       !RoadControls::withText("加入黑名单");
            },
            20,
            40,
            true};
}

// Expects the chat with the writer to be open, since blocking starts from its more button, and
// leaves the road on the follower's home page.
void PeopleRoad::addNoticeSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back(blockFromTheChat("put the writer on the blacklist", "10001"));
    road.push_back(backToTheSideMenu("back to the side menu from the conversation"));
    road.push_back({"open the announcements", [] { return tapRow("公告"); },
                    [] { return S::reachableText(kAnnouncement) != nullptr; }, 20, 40, true});
    road.push_back({"read an announcement", [] { return tapRow(kAnnouncement); },
                    [] { return RoadControls::withText(kAnnouncementText) != nullptr; }, 20, 40});
    road.push_back(backToTheSideMenu("back to the side menu from the announcement"));
    road.push_back({"open the messages for the notices", [] { return tapRow("消息"); },
                    [] { return S::reachableText("通知") != nullptr; }, 20, 40, true});
    road.push_back({"show the notices", [] { return RoadDriver::tap(S::reachableText("通知")); },
                    [] { return RoadControls::rowWithText("关注") != nullptr; }, 20, 40, true});
    road.push_back({"open the follow notices", [] { return tapRow("关注"); },
                    [] { return RoadControls::rowWithText(followNotice()) != nullptr; }, 20, 40, true});
    // Has to come right before the notice is opened: the scripted reply is meant for the next home
    // page request, and the step is done only when the service has agreed to it.
    road.push_back({"the service will answer the next home page with a web page",
                    [this] {
                        askTheStandIn("/script-next?role=api&path=/nvl/mobile/userindexinfo&reply=junk");
                        return true;
                    },
                    [this] { return standInAgreed(); }, 10, 30, true});
    road.push_back({"the notice opens the follower's home page: the junk is told",
                    [] { return tapRow(followNotice()); },
                    [] { return homePageShown() && hudShows("数据获取失败"); }, 20, 40, true});
    // Index 1 is the second segment. The junk reply was meant for one request, so this one can
    // bring the real data: the nickname in the header and the id together show that the page
    // recovered.
    road.push_back(
        {"another list of the home page asks for the follower again", [] { return tapHomePageSegment(1); },
         [] { return homePageOf(peerNickname()) && RoadControls::withText("ID:10001"); }, 20, 40, true});
}

// Expects the tab screen, which addHomePageSteps returns to first, and ends with the singer's row
// in view, ready to be tapped.
void PeopleRoad::addSuperStarSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back(
        {"open the square",
         [] { return PeopleRoad::shown<VLClassifyCell>() != nullptr || RoadDriver::tap(squareTab()); },
         [] { return PeopleRoad::shown<VLClassifyCell>() != nullptr; }, 20, 40, true});
    // Returns true after one swipe, so the step then just waits for the picture to come into
    // reach.
    road.push_back({"turn the categories to the super stars",
                    [] {
                        S::swipeTheSquareCategories();
                        return true;
                    },
                    [] { return S::reachablePicture("s_superstar") != nullptr; }, 10, 30});
    road.push_back({"open the super stars",
                    [] { return RoadDriver::tap(S::reachablePicture("s_superstar")); },
                    [] { return RoadControls::rowWithText(singerName()) != nullptr; }, 20, 40, true});
}

void PeopleRoad::addHomePageSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back(S::backToTheTabScreen());
    addSuperStarSteps(road);
    // Waiting for the "no" picture also checks that the singer is not followed yet, which the next
    // step relies on.
    road.push_back({"open the singer's home page", [] { return tapRow(singerName()); },
                    [] { return homePageOf(singerName()) && S::reachablePicture("nowplaying_payatt_no"); },
                    20, 40, true});
    road.push_back({"follow the singer",
                    [] { return RoadDriver::tap(S::reachablePicture("nowplaying_payatt_no")); },
                    [this] {
                        // The button's picture shows what the app believes, the count what the
                        // service kept; exactly 1 also rules out a follow stored twice.
                        return S::reachablePicture("nowplaying_payatt_yes") &&
                               countForMe("SELECT COUNT(*) FROM follows WHERE uid = ? AND attuid = ?",
                                          {singerUid()}) == 1;
                    },
                    20, 40, true});
    road.push_back({"open the singer's album",
                    [] {
                        auto header = PeopleRoad::shown<PersonHPHeaderView>();
                        return header && RoadDriver::tap(header->headerImageView());
                    },
                    [] { return albumOf(singerName()); }, 20, 40, true});
    road.push_back({"back to the singer's home page", [] { return goBack(); },
                    [] { return homePageOf(singerName()); }, 10, 30});
    road.push_back({"write to the singer", [] { return RoadDriver::tap(S::button("发消息")); },
                    [] { return chatWith(singerName()); }, 20, 40});
    // The command in the request limits the cut to sending: removals from the blacklist use the
    // same path with another command.
    road.push_back({"the service will cut off the next message's reply",
                    [this] {
                        askTheStandIn(
                            "/script-next?role=api&path=/nvl/mobile/message&command=send&reply=dropped");
                        return true;
                    },
                    [this] { return standInAgreed(); }, 10, 30, true});
    road.push_back({"write to the singer: the send fails",
                    [] {
                        // Return is pressed only after the text went in; a failed try sends
                        // nothing and can be repeated without a second message.
                        if (!RoadDriver::typeInto(chatField(), kToSinger))
                            return false;
                        platform::TouchDriver().pressKey(platform::Key::Return);
                        return true;
                    },
                    [] { return S::reachablePicture("warning") && RoadControls::withText(kToSinger); }, 30,
                    60, true});
    road.push_back({"ask to send it again", [] { return RoadDriver::tap(S::reachablePicture("warning")); },
                    [] { return S::reachableText("重发") != nullptr; }, 10, 30});
    road.push_back({"send it again: the singer has it once",
                    [] { return RoadDriver::tap(S::reachableText("重发")); },
                    [this] {
                        // The cut reply may have hidden a message the service had already stored,
                        // so the resend must not add another: a count of 2 keeps this step from
                        // completing, just as 0 does.
                        return !RoadControls::withPicture("warning") &&
                               countForMe("SELECT COUNT(*) FROM private_messages WHERE from_uid = ? AND "
                                          "to_uid = ? AND content = ?",
                                          {singerUid(), kToSinger}) == 1;
                    },
                    30, 60, true});
    // Needs the singer's chat still open, and leaves it open for addBlacklistSteps, which starts
    // by going back from it.
    road.push_back(blockFromTheChat("put the singer on the blacklist", singerUid()));
}

// Two removals in flight at once: the service answers the first one late,
// so the second one's answer comes first and the rows move up under the
// first; each answer must take its own user off the list.
void PeopleRoad::addBlacklistSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back(backToTheTabs("back from the chat to the tab screen"));
    road.push_back(openTheSettings("open the settings for the blacklist"));
    // Both rows must be there before going on, since the overlap below needs two removals.
    road.push_back(
        {"open the blacklist", [] { return tapRow("黑名单"); },
         [] { return RoadControls::rowWithText(peerNickname()) && RoadControls::rowWithText(singerName()); },
         20, 40, true});
    // Only the first removal is to be held back, by 3 seconds; the second is answered at once and
    // so overtakes it.
    road.push_back({"the service will answer the next removal late",
                    [this] {
                        askTheStandIn("/script-next?role=api&path=/nvl/mobile/message&command=cancelblack&"
                                      "reply=late&seconds=3");
                        return true;
                    },
                    [this] { return standInAgreed(); }, 10, 30, true});
    // Shared, because the names are known only when the step below runs, long after this method
    // has returned; the step for the upper row then reads what that step stored.
    auto lower = std::make_shared<std::string>();
    auto upper = std::make_shared<std::string>();
    road.push_back({"remove the lower row from the blacklist",
                    [lower, upper] {
                        auto peer = RoadControls::rowWithText(peerNickname());
                        auto singer = RoadControls::rowWithText(singerName());
                        if (!peer || !singer)
                            return false;
                        // A larger y is further down the screen: with the peer at 160 and the
                        // singer at 100, peerBelow is true, so lower becomes the peer and upper
                        // the singer. Names are kept instead of the rows, as the rows move once
                        // one is removed.
                        const bool peerBelow = RoadControls::screenFrame(*peer).origin.y >
                                               RoadControls::screenFrame(*singer).origin.y;
                        *lower = peerBelow ? peerNickname() : singerName();
                        *upper = peerBelow ? singerName() : peerNickname();
                        return tapRow(*lower);
                    },
                    [] { return S::reachableText("移出黑名单") != nullptr; }, 10, 30});
    // Waits only for the menu to close, not for the removal to be stored: waiting for the late
    // answer would end the overlap that the next two steps depend on.
    road.push_back({"confirm the first removal",
                    [] { return RoadDriver::tap(S::reachableText("移出黑名单")); },
                    [] { return !RoadControls::withText("移出黑名单"); }, 10, 30});
    road.push_back({"remove the upper row while the first removal waits", [upper] { return tapRow(*upper); },
                    [] { return S::reachableText("移出黑名单") != nullptr; }, 10, 30});
    road.push_back({"confirm the second removal: both leave",
                    [] { return RoadDriver::tap(S::reachableText("移出黑名单")); },
                    [this] {
                        // With the upper user in row 0 and the lower in row 1, the second answer
                        // empties row 0 and the lower user moves up to it. The late answer must
                        // then remove that user, not whatever row 1 holds, or a name would stay in
                        // the list. The count confirms the same at the service.
                        return !RoadControls::withText("移出黑名单") &&
                               !RoadControls::rowWithText(peerNickname()) &&
                               !RoadControls::rowWithText(singerName()) && countForMe(kBlockedBoth) == 0;
                    },
                    30, 60, true});
}
