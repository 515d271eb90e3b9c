// The family road once the family stands: a member accepted from the
// applications list, a post with a picture (its first upload cut off by the
// network, then sent again), the comment a member writes on it
// answered from its notice, another member accepted, the dividend records
// paged through and a group message sent.
#include "FamilyRoad.h"

#include "FamilyRoadSteps.h"
#include "RoadAlbum.h"
#include "RoadControls.h"
#include "StandInControls.h"

#include "platform/graphics/UIScreen.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLPicturePickerView.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/family/VLFamilyHeaderImageView.h"
#include "ui/family/VLFamilyHomeDividendRecordCell.h"
#include "ui/family/VLFamilyHomeDynamicTableViewCell.h"

namespace {

using F = FamilyRoadSteps;
using S = RoadSteps;

constexpr const char* kPostPlaceholder = "字数在140字以内";
constexpr const char* kSendFailed = "发送失败，请检查网络后重试";
constexpr double kRecordRowHeight = 85;
// The rank lists are three screens long at most.
constexpr int kPullsToTheTop = 4;

std::shared_ptr<VLPicturePickerView> picturePicker() {
    return std::dynamic_pointer_cast<VLPicturePickerView>(RoadControls::find(
        [](const UIView& view) { return dynamic_cast<const VLPicturePickerView*>(&view) != nullptr; }));
}

// The post's row on the family home shows the picture the service keeps,
// not the placeholder it starts with.
bool postShowsItsPicture() {
    auto row = RoadControls::rowWithText(FamilyRoad::kPostText);
    if (!row)
        return false;
    // The search is kept to this row, since other posts' rows can carry the same tag.
    auto picture = std::dynamic_pointer_cast<UIImageView>(
        RoadControls::withTag(VLFamilyHomeDynamicTableViewCell::kFirstImageTag, row.get()));
    return picture && picture->image() && !RoadControls::showsPicture(*picture, "defaultImage");
}

std::shared_ptr<UITableView> recordTable() {
    auto row = RoadControls::find([](const UIView& view) {
        return dynamic_cast<const VLFamilyHomeDividendRecordCell*>(&view) != nullptr;
    });
    // Climbs from a record row to the nearest table around it. With no record row on the screen
    // the loop never runs and the result is null.
    for (auto view = row; view; view = view->superview())
        if (auto table = std::dynamic_pointer_cast<UITableView>(view))
            return table;
    return nullptr;
}

// How many records the list holds, by the height of its rows.
int recordsShown() {
    auto table = recordTable();
    // Rounds to the nearest whole row, so a height that is slightly off still counts right: 25
    // rows are 2125 points high, and 2124.9 / 85 + 0.5 still cuts down to 25. It holds only while
    // the rows are the table's whole content and each is 85 points high. Without a table the count
    // is 0.
    return table ? static_cast<int>(table->contentSize().height / kRecordRowHeight + 0.5) : 0;
}

// A record row on the screen shows the amount of coins.
bool dividendShown(long coins) {
    for (const auto& view : RoadControls::all([](const UIView& view) {
             return dynamic_cast<const VLFamilyHomeDividendRecordCell*>(&view) != nullptr;
         })) {
        const auto& row = static_cast<const VLFamilyHomeDividendRecordCell&>(*view);
        // The whole label has to match, so a search for 1 coin does not stop at a row of 10.
        if (row.qcImageLabel() && row.qcImageLabel()->titleLabel()->text() == std::to_string(coins))
            return true;
    }
    return false;
}

// The tile of the rank lists that names the family and shows the picture of
// the service, not its placeholder.
std::shared_ptr<UIView> rankTileWithThePicture(const std::string& family) {
    for (const auto& view : RoadControls::all([](const UIView& view) {
             return dynamic_cast<const VLFamilyHeaderImageView*>(&view) != nullptr;
         })) {
        const auto& tile = static_cast<const VLFamilyHeaderImageView&>(*view);
        auto picture = tile.webImageView() ? tile.webImageView()->imageView() : nullptr;
        // The name alone is not enough: the tile can be there before its picture is, so the
        // picture view must also hold an image and be visible.
        if (tile.nameLabel() && tile.nameLabel()->text() == family && picture && picture->image() &&
            RoadControls::isVisible(*picture))
            return view;
    }
    return nullptr;
}

bool onTheFamilyHome() {
    return F::familyCard() && S::button("发帖");
}

} // namespace

int64_t FamilyRoad::familyId() const {
    // The id comes from the reply to the approval step and is 0 until that has arrived. The steps
    // are built before any of them runs, so this must be called inside a step's function, not
    // while the list is put together.
    return m_review->is_object() ? m_review->value("fid", int64_t{0}) : 0;
}

std::vector<RoadDriver::Step> FamilyRoad::findTheNotice(const std::string& notice) {
    std::vector<RoadDriver::Step> road;
    road.push_back(S::backToTheTabScreen());
    road.push_back({"open the side menu", [] { return RoadDriver::tap(F::menuButton()); },
                    [] { return S::reachableText("消息") != nullptr; }, 10, 30});
    road.push_back({"open the messages", [] { return RoadDriver::tap(S::reachableText("消息")); },
                    [] { return S::reachableText("家族") != nullptr; }, 10, 30});
    // The family list is tapped again on each ask until the notice is in it, so one that arrives
    // late is still found. The act is content with the notice being there at all; the check also
    // wants it reachable, because the next step taps it.
    road.push_back({"show the family notices",
                    [notice] {
                        if (RoadControls::withText(notice))
                            return true;
                        RoadDriver::tap(S::reachableText("家族"));
                        return false;
                    },
                    [notice] { return S::reachableText(notice) != nullptr; }, 60, 90, true});
    return road;
}

RoadDriver::Step FamilyRoad::openFromTheMenu(const std::string& name, const std::string& item,
                                             std::function<bool()> opened) {
    // The helper is made once and captured, not made anew on each ask. The item is tried first, so
    // an ask that finds the menu already open goes straight to it, and "更多" is tapped only when
    // the item could not be. Returning false keeps the step asking until the item itself was
    // tapped.
    auto tapMore = F::tapNowAndThen([] { return S::button("更多"); });
    return {name,
            [item, tapMore] {
                if (RoadDriver::tap(S::reachableText(item)))
                    return true;
                tapMore();
                return false;
            },
            std::move(opened),
            30,
            60,
            true};
}

// Must start on the family's home, where the "更多" menu is, and ends there again, so it can be used
// for one user after another. The steps keep a reference to the peer, which therefore has to live
// as long as they do.
std::vector<RoadDriver::Step> FamilyRoad::acceptTheMember(FamilyPeer& peer, const std::string& name) {
    std::vector<RoadDriver::Step> road;
    // The act says true only once the service took the application, so the check has nothing left
    // to wait for.
    road.push_back({name + " applies to join", [this, &peer] { return peer.applied(familyId()); },
                    [] { return true; }, 30, 60, true});
    road.push_back(openFromTheMenu("open the applications", "管理申请", [name] {
        return S::reachableText(name) && S::reachableText("申请管理");
    }));
    // The button is looked for inside the row that names the user, so another applicant's "管理" is
    // not pressed by mistake.
    auto tapManage = F::tapNowAndThen([name] {
        auto row = RoadControls::rowWithText(name);
        return row ? S::button("管理", row.get()) : nullptr;
    });
    // Works in two taps over several asks: "管理" brings up the choice, and a later ask finds "同意"
    // and ends the act. The check waits for the list to be empty, which is true only if no other
    // application is open. That is why the road lets its users apply one at a time, each accepted
    // before the next applies.
    road.push_back({"accept " + name,
                    [tapManage] {
                        if (RoadDriver::tap(S::reachableText("同意")))
                            return true;
                        tapManage();
                        return false;
                    },
                    [] { return S::reachableText("暂无申请信息") != nullptr; }, 30, 60, true});
    road.push_back(F::backTo("back on the family's home", onTheFamilyHome));
    return road;
}

std::vector<RoadDriver::Step> FamilyRoad::writeThePost() {
    std::vector<RoadDriver::Step> road;
    road.push_back({"open the composer", [] { return RoadDriver::tap(S::button("发帖")); },
                    [] { return S::reachableText(kPostPlaceholder) != nullptr; }, 10, 30});
    road.push_back(F::typeStep("write the post", kPostPlaceholder, kPostText));
    // As with the menu, the choice is tried first and the add button is tapped only while the
    // choice is not there.
    auto tapAdd = F::tapNowAndThen([] { return S::reachablePicture("pictureBackground"); });
    road.push_back({"open the album for the post",
                    [tapAdd] {
                        if (RoadDriver::tap(S::reachableText("上传相册照片")))
                            return true;
                        tapAdd();
                        return false;
                    },
                    [] { return RoadAlbum::pictureGrid() != nullptr; }, 10, 30});
    road.push_back({"choose the post's picture", RoadAlbum::tapFirstPicture,
                    [] { return S::reachableText("完成(1)") != nullptr; }, 10, 30});
    // The label carries the number of chosen pictures, so finding "完成(1)" also proves that exactly
    // one was chosen. The check then wants the album gone and that one picture in the composer's
    // picker, since the post must not be sent before it is there.
    road.push_back({"take the picture", [] { return RoadDriver::tap(S::reachableText("完成(1)")); },
                    [] {
                        auto picker = picturePicker();
                        return !RoadAlbum::pictureGrid() && picker && picker->imageList().size() == 1;
                    },
                    30, 60, true});
    // The network fails the first upload: the service gets it but the reply never comes.
    road.push_back(
        {"the network will cut the upload off",
         [this] {
             // The act only sends the request; the answer lands in m_cutOff later and the check
             // waits for its status. Sending the post before that could let the first upload
             // through, and the failure the next step expects would not come.
             StandInControls::ask("/script-next?role=api&path=/nvl/mobile/FamilyPost&reply=dropped",
                                  m_cutOff);
             return true;
         },
         [this] { return m_cutOff->is_object() && m_cutOff->value("status", 0) == 200; }, 30, 60, true});
    road.push_back({"send the post, which fails", [] { return RoadDriver::tap(S::button("发送")); },
                    [] { return S::reachableText(kSendFailed) != nullptr; }, 60, 60, true});
    // Nothing is done here, only watched: the failure message has to go away by itself while the
    // text, the one picture and the send button stay. The next step sends again without typing or
    // choosing anything, so it depends on all of them being kept.
    road.push_back({"the post is still in the composer", [] { return true; },
                    [] {
                        auto picker = picturePicker();
                        return !S::reachableText(kSendFailed) && RoadControls::withText(kPostText) &&
                               picker && picker->imageList().size() == 1 && S::button("发送");
                    },
                    30, 60});
    // Being back on the home is not enough; the post must also stand in a row there. Its picture
    // is left to the step after, because it can take longer to load than the text.
    road.push_back({"send the post again", [] { return RoadDriver::tap(S::button("发送")); },
                    [] { return onTheFamilyHome() && RoadControls::rowWithText(kPostText); }, 60, 60, true});
    road.push_back({"the post shows its picture", [] { return true; }, postShowsItsPicture, 30, 60, true});
    return road;
}

// Needs the commenter to be a member already and the post to be on the family's home. It leaves
// the app on the post's comments, reached through the messages, which is where backToTheFamily()
// starts from.
std::vector<RoadDriver::Step> FamilyRoad::answerTheComment() {
    std::vector<RoadDriver::Step> road;
    // The peer looks the post up by its text and then comments on it, so this takes several polls
    // before it says true.
    road.push_back({m_commenterName + " comments on the post",
                    [this] { return m_commenter.commented(familyId(), kPostText, kComment); },
                    [] { return true; }, 30, 60, true});
    // This has to match the app's wording to the letter, as the notice is found by its whole text.
    const std::string notice = m_commenterName + "评论了你在家族的发帖，去看看吧";
    for (auto& step : findTheNotice(notice))
        road.push_back(std::move(step));
    road.push_back(
        {"open the post's comments from the notice",
         [notice] { return RoadDriver::tap(S::reachableText(notice)); },
         [] { return S::reachableText(kComment) && RoadControls::withText(kPostText) && S::button("评论"); },
         60, 90, true});
    // Tapping the comment turns the input towards its writer, and this text is the sign of it.
    // Without that wait the answer could be typed as a plain comment on the post.
    const std::string answering = "回复" + m_commenterName + "：";
    road.push_back(
        {"answer " + m_commenterName + "'s comment",
         [] { return RoadDriver::tap(RoadControls::reachable(RoadControls::rowWithText(kComment))); },
         [answering] { return S::reachableText(answering) != nullptr; }, 10, 30});
    road.push_back({"send the answer",
                    [] {
                        // No field is looked up: the keys go to whatever has the cursor, which the
                        // step before has put in the answer field. Return sends the answer. The
                        // check asks for a row with the reply, so the words standing in an input
                        // outside the list do not count.
                        platform::TouchDriver touch;
                        touch.type(kReply);
                        touch.pressKey(platform::Key::Return);
                        return true;
                    },
                    [] { return RoadControls::rowWithText(kReply) != nullptr; }, 30, 60, true});
    return road;
}

// The comment was reached through the notices, so going back leads to their list and not to the
// family. The creation notice in that list opens the home again, which the next applicant's steps
// need.
std::vector<RoadDriver::Step> FamilyRoad::backToTheFamily() {
    std::vector<RoadDriver::Step> road;
    road.push_back(
        F::backTo("back to the family notices", [] { return S::reachableText(kCreatedNotice) != nullptr; }));
    road.push_back({"open the family again from its notice",
                    [] { return RoadDriver::tap(S::reachableText(kCreatedNotice)); },
                    [] { return onTheFamilyHome() && F::cardShowsThePicture(); }, 60, 90, true});
    return road;
}

std::vector<RoadDriver::Step> FamilyRoad::pageThroughTheDividends() {
    std::vector<RoadDriver::Step> road;
    // The records must be in the service's history before the page is opened, or the first fetch
    // could miss them. The check waits for the answer to say so.
    road.push_back({"the family's dividends so far",
                    [this] {
                        StandInControls::ask("/family-dividends?leader=" + m_founderUid +
                                                 "&count=" + std::to_string(kDividends),
                                             m_history);
                        return true;
                    },
                    [this] { return m_history->is_object() && m_history->value("status", 0) == 200; }, 30, 60,
                    true});
    road.push_back(openFromTheMenu("open the dividend records", "分红记录", [] {
        return S::reachableText("家族分红记录") && RoadControls::find([](const UIView& view) {
                   return dynamic_cast<const VLFamilyHomeDividendRecordCell*>(&view) != nullptr;
               });
    }));
    // Each drag moves half a screen; at the end of a page the drag past it asks for the next.
    auto scrolled = std::make_shared<double>(-10);
    // The act does nothing and the check does the scrolling, because it is asked over and over. It
    // drags at most once in 2 seconds, which leaves a page time to arrive; the start value of -10
    // lets the first drag go at once. The end is reached when all 25 records are counted and the
    // row of 1 coin is on the screen.
    road.push_back({"page down to the last record", [] { return true; },
                    [scrolled] {
                        if (recordsShown() == kDividends && dividendShown(1))
                            return true;
                        if (S::now() - *scrolled >= 2) {
                            F::scrollDown();
                            *scrolled = S::now();
                        }
                        return false;
                    },
                    90, 120, true});
    // The page after the last is empty: it adds nothing and takes nothing away.
    auto pulled = std::make_shared<double>(-1);
    road.push_back(
        {"pull past the last record",
         [pulled] {
             F::scrollDown();
             *pulled = S::now();
             return true;
         },
         [pulled] { return S::now() - *pulled >= 3 && recordsShown() == kDividends && dividendShown(1); }, 30,
         60, true});
    road.push_back(F::backTo("back on the family's home from the records", onTheFamilyHome));
    return road;
}

std::vector<RoadDriver::Step> FamilyRoad::sendTheGroupMessage() {
    constexpr const char* kPlaceholder = "字数在500字以内";
    constexpr const char* kConfirm = "确认向所有家族成员发送此消息？发送后将无法撤回。";
    std::vector<RoadDriver::Step> road;
    road.push_back(openFromTheMenu("open the group message", "群发消息",
                                   [kPlaceholder] { return S::reachableText(kPlaceholder) != nullptr; }));
    road.push_back(F::typeStep("write the group message", kPlaceholder, kGroupMessage));
    road.push_back({"send the group message", [] { return RoadDriver::tap(S::button("发送")); },
                    [kConfirm] { return S::reachableText(kConfirm) != nullptr; }, 10, 30});
    // The return to the family's home is taken as the sign that the message went out; the message
    // itself is not looked for.
    road.push_back({"confirm it goes to every member",
                    [] { return RoadDriver::tap(S::reachableText("确定")); },
                    [] { return onTheFamilyHome(); }, 60, 60, true});
    return road;
}

std::vector<RoadDriver::Step> FamilyRoad::findTheFamilyAmongTheRanks() {
    std::vector<RoadDriver::Step> road;
    road.push_back(S::backToTheTabScreen());
    // The ranks entry is tried first and the family tab is tapped only when it can't be tapped, so
    // the step works whether or not the tab is already open. Either heading will do as proof of
    // the ranks.
    road.push_back({"open the family ranks again",
                    [] {
                        if (RoadDriver::tap(S::reachableText("家族排行")))
                            return true;
                        RoadDriver::tap(F::familyTab());
                        return false;
                    },
                    [] { return S::reachableText("新家族推荐") || S::reachableText("本周新晋叱咤风云家族"); },
                    30, 60, true});
    // The ranks were fetched before the family was founded: drags down to
    // the top and past it fetch them again, and the new families lie further
    // down.
    auto moves = std::make_shared<int>(0);
    auto moved = std::make_shared<double>(-10);
    road.push_back(
        {"the new family shows its picture among the ranks", [] { return true; },
         [moves, moved] {
             // At most one move in 2.5 seconds, so the lists can come to rest and a fetch can
             // answer before the tile is looked for again.
             if (S::now() - *moved < 2.5)
                 return false;
             const CGRect screen = UIScreen::mainScreen().bounds();
             // Whole above the tab bar once found.
             auto tile = rankTileWithThePicture(kFamilyName);
             // With a screen 800 points high, the tile's lower edge has to be at 740 or above. One
             // that is found but lies lower is not accepted yet.
             if (tile && CGRectGetMaxY(RoadControls::screenFrame(*tile)) <= screen.size.height - 60)
                 return true;
             // The count goes up only while the tile is missing. Moves 1 to 4 drag the finger
             // down, towards the top of the lists; from the fifth on, 5 <= 4 fails and the lists
             // are scrolled down instead. A tile that is found but too low also leads to a scroll
             // down, without using up a pull.
             if (!tile && ++*moves <= kPullsToTheTop)
                 platform::TouchDriver().pan(CGPointMake(screen.size.width / 2, 150),
                                             CGPointMake(screen.size.width / 2, screen.size.height - 150),
                                             1.0, 20);
             else
                 F::scrollDown();
             *moved = S::now();
             return false;
         },
         90, 120, true});
    return road;
}
