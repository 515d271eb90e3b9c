#include "CensusRoad.h"

#include "FamilyRoadSteps.h"
#include "PeopleRoad.h"
#include "RoadControls.h"

#include "base/account/LoginManager.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/messages/VLMessageGiftTableViewCell.h"
#include "ui/messages/VLMessageTableViewCell.h"
#include "ui/works/VLWorkPopularView.h"

#include <sstream>

namespace {

using S = RoadSteps;
using P = PeopleRoad;

// The row stands whole on the screen and nothing under which it lies moves
// any more: its list has slid in (a sliding screen is in place already as
// far as its frame tells; only its layer's animation shows the slide).
bool inPlace(const UIView& row) {
    // Only the left and right edges are tested, which catches a screen that comes in sideways: on
    // a screen 320 wide, a row 320 wide at x 40 ends at 360 and is refused.
    const CGRect frame = RoadControls::screenFrame(row);
    if (frame.origin.x < 0 || CGRectGetMaxX(frame) > UIScreen::mainScreen().bounds().size.width)
        return false;
    // The walk starts at the row itself and climbs to the topmost view, because an animation on
    // any view above moves the row as well.
    for (const UIView* view = &row; view; view = view->superview().get())
        if (view->layer()->hasAnimations())
            return false;
    return true;
}

// A notice or chat row of the message lists that shows the title, and the
// content line when one is given.
bool messageRowShows(const std::string& title, const std::optional<std::string>& content = std::nullopt) {
    // Resting in place is part of the match, so a row still sliding in counts as not found. It is
    // asked last, only of rows whose texts already agree, as it climbs the whole chain of views.
    return RoadControls::find([&](const UIView& view) {
               auto* row = dynamic_cast<const VLMessageTableViewCell*>(&view);
               return row && row->messageTitleLabel()->text() == title &&
                      (!content || RoadControls::shownText(*row->messageContentLabel()) == *content) &&
                      inPlace(*row);
           }) != nullptr;
}

// The gift notice's row with the work and the gift, and what the user gained.
bool giftRowShows(const std::string& opus, const std::string& gain) {
    // Both texts have to stand in one and the same row; the work from one gift notice and the gain
    // from another do not add up to a match.
    return RoadControls::find([&](const UIView& view) {
               auto* row = dynamic_cast<const VLMessageGiftTableViewCell*>(&view);
               return row && row->opusLabel()->text() == opus && row->messageLabel()->text() == gain &&
                      inPlace(*row);
           }) != nullptr;
}

// No list is pulled down or still loading what a pull asked for, and the
// row with the text has stood still for a second: once the loading ends the
// list slides back up, and a tap on a row as it was would reach the next one.
std::function<bool()> rowAtRest(std::string text) {
    // Holds the row's last frame and the time since which it has stood there. It is shared because
    // the returned function gets copied into steps, and the copies must go on with the same clock.
    auto last = std::make_shared<std::pair<CGRect, double>>(CGRectZero, 0);
    return [text = std::move(text), last] {
        // Any pull header on the screen that is not at rest counts as loading, whichever list it
        // belongs to.
        const bool loading = RoadControls::find([](const UIView& view) {
            auto* header = dynamic_cast<const PullRefreshView*>(&view);
            return header && header->state() != PullRefreshView::State::Normal;
        }) != nullptr;
        auto row = RoadControls::rowWithText(text);
        const CGRect frame = row ? RoadControls::screenFrame(*row) : CGRectZero;
        // Loading, a missing row or a moved frame starts the second again. A row that last moved
        // at 10.0 is refused at 10.6 and accepted at 11.0. The first call that finds the row only
        // notes its frame, so it is never accepted at first sight.
        if (loading || !row || !CGRectEqualToRect(frame, last->first))
            *last = {frame, S::now()};
        return !loading && row && S::now() - last->second >= 1;
    };
}

// The balance under the side menu's photo, "" while the menu is shut.
std::string sideMenuCoins() {
    // The coin's picture is the way in: the label that holds it also holds the balance. If the
    // picture is not reachable or sits in another kind of view, the result is the empty text,
    // which no balance equals.
    auto coin = S::reachablePicture("yun_coin_big");
    auto* label = coin ? dynamic_cast<VLImageLabel*>(coin->superview().get()) : nullptr;
    return label ? label->titleLabel()->text() : std::string();
}

// The switch of the messages screen on the part with the title.
RoadDriver::Step showMessagesPart(const std::string& name, const std::string& part,
                                  std::function<bool()> shown) {
    return {name, [part] { return RoadDriver::tap(S::reachableText(part)); }, std::move(shown), 20, 40, true};
}

// The row that shows the text, tapped until what it opens shows.
std::function<bool()> tapRowUntil(std::function<std::string()> text, std::function<bool()> opened) {
    // The text comes from a function rather than a string because the family message's row title
    // is known only once an earlier check has read its sender; it is asked for anew at each
    // lookup.
    return CensusRoad::tapUntil([text] { return RoadControls::reachable(RoadControls::rowWithText(text())); },
                                std::move(opened));
}

} // namespace

// What is reached is tested before each tap, so nothing is tapped on the screen that has just
// opened. A call that taps still answers false; a later call finds out whether the tap worked.
// Both functions are kept by value, as they outlive the step's builder.
std::function<bool()> CensusRoad::tapUntil(std::function<std::shared_ptr<UIView>()> control,
                                           std::function<bool()> reached) {
    auto tap = FamilyRoadSteps::tapNowAndThen(std::move(control));
    return [tap, reached] {
        if (reached())
            return true;
        tap();
        return false;
    };
}

// The steps are built inside the initializer list and read the account there, so m_driver has to
// stay declared after the other members: members are initialized in the order of their
// declaration, not of this list.
CensusRoad::CensusRoad(Account account, std::string standInState, FILE* out)
    : m_account(std::move(account)), m_standIn(std::move(standInState)),
      m_driver(std::make_unique<RoadDriver>(steps(), out)) {}

void CensusRoad::poll() {
    // The guides go before the driver acts, so that the step's action and check meet the screen
    // without them.
    S::tapGuidesAway();
    m_driver->poll();
}

// Nothing is tapped or checked here; the list is only put together. The messages group ends on the
// messages screen, where the notices begin; those end at the side menu, where the tasks begin and
// end. The home page group has to come before the work counts, which start on that page and need
// the badge it stored.
std::vector<RoadDriver::Step> CensusRoad::steps() {
    std::vector<RoadDriver::Step> road = S::startAndLogIn(m_account);
    addMessageSteps(road);
    addNoticeSteps(road);
    addTaskSteps(road);
    addHomePageSteps(road);
    addWorkCountSteps(road);
    addLiveSteps(road);
    addFamilySteps(road);
    return road;
}

std::optional<std::string> CensusRoad::standInText(const std::string& sql,
                                                   const std::vector<std::string>& values) const {
    return m_standIn.text(sql, values);
}

// Every row's first column: the query joins them with line feeds.
std::vector<std::string> CensusRoad::standInTexts(const std::string& sql,
                                                  const std::vector<std::string>& values) const {
    // The given query must name its column "line", as the query around it reads that name. Rows
    // "a" and "b" come back as "a", a line feed, "b" and are split again, so a text with a line
    // feed of its own would turn into two entries. No rows give an empty list. The order is not to
    // be relied on, and the callers here only walk through the texts.
    std::vector<std::string> lines;
    std::istringstream joined(
        standInText("SELECT group_concat(line, char(10)) FROM (" + sql + ")", values).value_or(""));
    for (std::string line; std::getline(joined, line);)
        lines.push_back(line);
    return lines;
}

int64_t CensusRoad::coins() const {
    // Read from the wallet's row at each call, so two calls around a claim can give different
    // balances.
    return m_standIn.number("SELECT coins FROM wallets WHERE uid = ?", {LoginManager::defaultManager().getUID()});
}

std::vector<std::string> CensusRoad::shownCounters(const VLWorkPopularView& counters) {
    // The order plays, gifts, shares, comments has to stay that of the tables in countedFor, since
    // the two lists are compared place by place.
    return {counters.listenImageLabel()->titleLabel()->text(), counters.giftImageLabel()->titleLabel()->text(),
            counters.forwardImageLabel()->titleLabel()->text(), counters.commentImageLabel()->titleLabel()->text()};
}

std::vector<std::string> CensusRoad::countedFor(const std::string& title) const {
    std::vector<std::string> counted;
    // A table's name cannot be bound as a parameter, so it is joined in from this fixed list,
    // while the title is bound. Rows are counted, not amounts: one gift row with a number of 5
    // adds 1. The result is plain digits, so 1200 is expected on the screen as "1200".
    for (const char* table : {"plays", "gifts", "shares", "comments"})
        counted.push_back(std::to_string(m_standIn.number(
            std::string("SELECT COUNT(*) FROM ") + table +
                " WHERE wid = (SELECT id FROM community_works WHERE title = ? AND deleted = 0)",
            {title})));
    return counted;
}

// The private messages the stand-in seeded for the user arrive with the
// first fetch; a person pulls the list down to collect what is new.
void CensusRoad::addMessageSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back({"open the messages from the side menu",
                    [] {
                        // The menu's row is tried first; only when it cannot be tapped is the
                        // photo tapped to open the menu. False then keeps the action unfinished,
                        // so that a later call can tap the row.
                        if (P::tapRow("消息"))
                            return true;
                        RoadDriver::tap(P::menuPhoto());
                        return false;
                    },
                    [] { return S::reachableText("私聊") != nullptr; }, 30, 60, true});
    road.push_back({"the seeded private messages from Bo and Cai arrive",
                    [] {
                        P::pullDown();
                        return true;
                    },
                    [this, atRest = rowAtRest(kSinger)] {
                        // The list's row shows a conversation's latest message, hence the newest
                        // first and only one.
                        const std::string last = "SELECT content AS line FROM private_messages WHERE from_uid = "
                                                 "(SELECT uid FROM users WHERE nickname = ?) AND to_uid = ? "
                                                 "ORDER BY created DESC LIMIT 1";
                        // Asked for inside the check: the steps are built in the constructor,
                        // before the login step has run, when the user's id is not yet there to be
                        // captured.
                        const std::string me = LoginManager::defaultManager().getUID();
                        // Bo's row is the one that has to rest, because the next step taps it. The
                        // texts are looked at only after that.
                        return atRest() && messageRowShows(kSinger, standInText(last, {kSinger, me})) &&
                               messageRowShows(kWriter, standInText(last, {kWriter, me}));
                    },
                    30, 60, true});
    auto bothMessages = [this] {
                        const auto texts = standInTexts(
                            "SELECT content AS line FROM private_messages WHERE from_uid = ? AND to_uid = ?",
                            {kSingerUid, LoginManager::defaultManager().getUID()});
                        // Fewer than two texts are refused before the loop, which would otherwise
                        // pass on an empty list. The list of messages shows only the latest one of
                        // each sender, so finding both also tells that the conversation is open.
                        if (texts.size() < 2 || !S::reachablePicture("moreIcon"))
                            return false;
                        for (const auto& text : texts)
                            if (!RoadControls::withText(text))
                                return false;
                        return true;
    };
    road.push_back({"open Bo's conversation: both of his messages", tapRowUntil([] { return kSinger; }, bothMessages),
                    bothMessages, 20, 40, true});
    road.push_back({"back to the messages", [] { return P::goBack(); },
                    [] { return S::reachableText("私聊") != nullptr; }, 20, 40});
}

void CensusRoad::addNoticeList(std::vector<RoadDriver::Step>& road, const std::string& name,
                               const std::string& row, std::function<bool()> shown) {
    // The same condition ends the tapping and passes the step. The way back is part of each list,
    // so the next notice list can again start from the notices, known by their system row.
    road.push_back({name, tapRowUntil([row] { return row; }, shown), shown, 20, 40, true});
    road.push_back({"back to the notices", [] { return P::goBack(); },
                    [] { return RoadControls::rowWithText("系统消息") != nullptr; }, 20, 40});
}

// Every kind of notice the stand-in seeds, each with what its row says.
void CensusRoad::addNoticeSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back(showMessagesPart("show the notices", "通知",
                                    [] { return RoadControls::rowWithText("系统消息") != nullptr; }));
    addNoticeList(road, "the follow notices name the followers", "关注", [this] {
        // Each follower needs a row of their own whose whole title is the name and the fixed
        // words, as in "Bo开始关注了你, 快去看看吧~". No followers in the table is a failure, not a pass.
        const auto names = standInTexts(
            "SELECT u.nickname AS line FROM notices n JOIN users u ON u.uid = n.from_uid WHERE n.uid = ? AND "
            "n.kind = 1",
            {LoginManager::defaultManager().getUID()});
        for (const auto& name : names)
            if (!messageRowShows(name + "开始关注了你, 快去看看吧~"))
                return false;
        return !names.empty();
    });
    addNoticeList(road, "the comment notice with its words", "评论", [this] {
        auto said = standInText("SELECT u.nickname || ':' || n.text AS line FROM notices n JOIN users u ON "
                                "u.uid = n.from_uid WHERE n.uid = ? AND n.kind = 2",
                                {LoginManager::defaultManager().getUID()});
        return said && messageRowShows("作品评论", *said);
    });
    addNoticeList(road, "the gift notice with its figures", "礼物", [this] {
        // Both texts below are built over this one join, so the work, the amount and the gain
        // belong to the same notice. The catalogue's row has to match on userin as well as on the
        // id.
        const std::string gift = "FROM notices n JOIN gift_notices gn ON gn.notice = n.id JOIN gifts g ON g.id = "
                                 "gn.gift JOIN gift_catalogue c ON c.id = g.gid AND c.userin = 1 JOIN "
                                 "community_works w ON w.id = g.wid WHERE n.uid = ? AND n.kind = 3";
        const std::string me = LoginManager::defaultManager().getUID();
        auto opus = standInText("SELECT '《' || w.title || '》送了' || g.num || '个' || c.name " + gift, {me});
        // The gain is the catalogue's figure for one gift times the number given: with fan_qc 10
        // and three gifts the row has to say 30个金币.
        auto gain = standInText(
            "SELECT '你的账号获得了' || (c.fan_qc * g.num) || '个金币+' || (c.fan_bk * g.num) || '个贝壳' " + gift,
            {me});
        return opus && gain && giftRowShows(*opus, *gain);
    });
    addNoticeList(road, "the system notice with its text", "系统消息", [this] {
        // This notice's text stands in the row's title, not in its content line, so it is passed
        // as the title.
        auto text = standInText("SELECT text FROM notices WHERE uid = ? AND kind = 100",
                                {LoginManager::defaultManager().getUID()});
        return text && messageRowShows(*text);
    });
    // Carries the row's title from this step's check to the next step's tap. The check fills it
    // before it can pass, so it is set by the time the next step looks for the row.
    auto groupMessage = std::make_shared<std::string>();
    road.push_back(showMessagesPart("show the family notices: the group message", "家族", [this, groupMessage] {
        auto sender = standInText("SELECT u.nickname FROM notices n JOIN users u ON u.uid = n.from_uid WHERE "
                                  "n.uid = ? AND n.kind = 7",
                                  {LoginManager::defaultManager().getUID()});
        *groupMessage = sender ? *sender + "发来一条家族群消息，点击查看详情" : std::string();
        return sender && messageRowShows(*groupMessage);
    }));
    // The row only says who sent a message; the message's own words show once it is open, which is
    // why they can serve as the sign that the tap worked.
    auto groupText = [this] {
        auto text = standInText("SELECT text FROM notices WHERE uid = ? AND kind = 7",
                                {LoginManager::defaultManager().getUID()});
        return text && RoadControls::withText(*text);
    };
    road.push_back({"open the group message: its text",
                    tapRowUntil([groupMessage] { return *groupMessage; }, groupText), groupText, 20, 40, true});
    // The tasks are opened by a row of the side menu, so the road has to be back there before the
    // next group starts.
    road.push_back(P::backToTheSideMenu("back to the side menu from the messages"));
}

// A task's coins claimed: the task list says so and the side menu shows the
// balance the service now counts, the reward on top of what it had.
void CensusRoad::addTaskSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back({"open the tasks: one is ready to claim",
                    [this] {
                        // The balance is noted before the tap that opens the tasks, and so before
                        // the claim in the next step. Repeating this action does no harm, as
                        // nothing has been claimed yet.
                        m_coinsBefore = coins();
                        return P::tapRow("任务");
                    },
                    [] { return P::taskButtonTitle(kTask) == "领取"; }, 20, 40, true});
    // The claim is also held against the user's own row for this task in the service's table,
    // whose status has to have become 2.
    road.push_back(P::claimTheTask("claim its coins", kTask, [this] {
        return m_standIn.number("SELECT status FROM task_states WHERE uid = ? AND tid = ?",
                                {LoginManager::defaultManager().getUID(), kTaskId}) == 2;
    }));
    road.push_back({"back: the side menu keeps the balance with the reward",
                    [] { return P::goBack(); },
                    [this] {
                        // With 100 coins before and a reward of 20, the wallet has to hold exactly
                        // 120 and the menu has to show "120". The sum only works out while nothing
                        // else changes the wallet between the two readings.
                        const int64_t reward = m_standIn.number("SELECT coin FROM tasks WHERE tid = ?", {kTaskId});
                        return S::reachablePicture("setUp") && coins() == m_coinsBefore + reward &&
                               sideMenuCoins() == std::to_string(coins());
                    },
                    20, 40, true});
}
