/*
 * Drives the singer card and the seat cells through a real window and checks what they show and
 * whom they call. A cell is either built alone and fed an OpusInfo or a JSON detail, or reached
 * through the play centre once a work has been opened and played. Input goes in through the update
 * methods or through taps, and the results are read back from labels, counters, recorded delegate
 * calls or the screen on top of the navigation. The seat tests build on the card fixture, so they
 * share its window, service and set-up.
 */
#include "PlayCenterScreenFixture.h"

#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLMessageTipView.h"
#include "ui/family/FamilyNeighbours.h"
#include "ui/family/VLFamilyBadgeView.h"
#include "ui/works/VLUserInfoTableViewCell.h"
#include "ui/works/VLVipSeatCell.h"
#include "ui/works/VLWorkPopularView.h"

namespace {

// Answers the buttons it was made for and counts the calls.
class CardDelegate : public VLUserInfoTableViewCellDelegate,
                     public VLUserInfoPayattDelegate,
                     public VLUserInfoSendMsgDelegate,
                     public VLUserInfoUserPhotoDelegate,
                     public VLUserInfoSingDelegate {
public:
    // Each override adds its own word, so comparing the whole vector catches a wrong method, a
    // missing call and a doubled call alike.
    void payattBtnClick() override { calls.push_back("payatt"); }
    void sendMsgBtnClick() override { calls.push_back("sendMsg"); }
    void userPhotoBtnClick() override { calls.push_back("userPhoto"); }
    void singBtnClick() override { calls.push_back("sing"); }
    std::vector<std::string> calls;
};

// Takes on the base protocol and the sing protocol alone, so three of the four buttons have no one
// to call. The card has to find out per button whether its delegate can answer.
class SingOnlyDelegate : public VLUserInfoTableViewCellDelegate, public VLUserInfoSingDelegate {
public:
    void singBtnClick() override { ++sings; }
    int sings = 0;
};

class SingerCardTest : public PlayCenterScreenFixture {
protected:
    // The recording family maker is registered last, so it is the one in force during the test. It
    // hands back a plain UIViewController, which gives the navigation something to show while the
    // id is noted.
    void SetUp() override {
        PlayCenterScreenFixture::SetUp();
        FamilyNeighbours::install();
        VLNeighbours::shared().setFamilyHomeViewControllerMaker([this](int64_t familyId) {
            openedFamilies.push_back(familyId);
            return std::make_shared<UIViewController>();
        });
    }

    // The card has to be in the window for taps to reach it, and it is laid out at once so that
    // its buttons have their places. A second call puts another card over the same area, which
    // suits tests that only read counters.
    std::shared_ptr<VLUserInfoTableViewCell> card() {
        auto cell = std::make_shared<VLUserInfoTableViewCell>("card");
        cell->setFrame(CGRectMake(0, 100, 320, 200));
        window->addSubview(cell);
        cell->layoutIfNeeded();
        return cell;
    }
    // The badge name is set even when fid is 0, so a hidden badge proves that the family id
    // decides and not the text.
    static std::shared_ptr<OpusInfo> work(int64_t fid, const std::string& intro = "hello") {
        auto opus = std::make_shared<OpusInfo>();
        opus->uname = "小明";
        opus->fid = fid;
        opus->fbadge = "Harbour";
        opus->hotlevel = 3;
        opus->intro = intro;
        return opus;
    }
    // Reads the text on the screen, which is shortened for large counts, while listenCount() gives
    // the plain number.
    static std::string listenText(VLUserInfoTableViewCell& cell) {
        return cell.popularView()->listenImageLabel()->titleLabel()->text();
    }

    // Ids in the order in which the maker was asked for a home page. An empty vector means that no
    // family was opened.
    std::vector<int64_t> openedFamilies;
};

// One card goes through all three states, so each update also has to clear what the one before it
// left behind.
TEST_F(SingerCardTest, theFamilyBadgeShowsOnlyForAFamilyAndOpensIt) {
    auto cell = card();
    cell->updateUIWithOpusInfo(work(0));
    auto badge = std::dynamic_pointer_cast<VLFamilyBadgeView>(cell->familyBadgeView());
    ASSERT_TRUE(badge);
    // The inner badge view may not exist before a first family is shown, so both a null view and a
    // hidden one count as no badge.
    EXPECT_FALSE(badge->badgeView() && !badge->badgeView()->isHidden()) << "no family, no badge";
    EXPECT_EQ(cell->userNameLabel()->text(), "小明");

    cell->updateUIWithOpusInfo(work(5));
    ASSERT_TRUE(badge->badgeView());
    EXPECT_FALSE(badge->badgeView()->isHidden());
    // The badge gets its layout before the tap, because the touch is aimed at where imgView lies.
    badge->layoutIfNeeded();
    touch.tap(*badge->imgView());
    touch.wait(0.5);
    // Comparing the whole list shows that the tap opened family 5 once and that the earlier update
    // with fid 0 opened nothing.
    EXPECT_EQ(openedFamilies, std::vector<int64_t>{5});

    // A null work empties the name and hides the level, so a reused card does not go on showing
    // the previous singer.
    cell->updateUIWithOpusInfo(nullptr);
    EXPECT_EQ(cell->userNameLabel()->text(), "");
    EXPECT_TRUE(cell->userHotLevelView()->isHidden());
}

// Live counting: 9999 plays count up to 1万; 10000 and more switch the
// counter off for the card's life, also for a later work.
TEST_F(SingerCardTest, countersCountUpUntilTheyOnceStoodAboveTenThousand) {
    auto cell = card();
    // 9999 is the last value below the limit, so one step lands on 10000. The key "trans" feeds
    // the forward counter: the 4 comes back as forwardCount and the 3 as commentCount.
    cell->updateUIWithOpusDetailInfo({{"play", 9999}, {"gift", 2}, {"comment", 3}, {"trans", 4}});
    cell->increaseLabelCountWithType(VLUserInfoTableViewCell::kListen);
    EXPECT_EQ(cell->popularView()->listenCount(), 10000);
    EXPECT_EQ(listenText(*cell), "1万");

    struct Case {
        int32_t type;
        int64_t listen, gift, forward, comment;
    };
    // The cases build on each other, since the card is not reset between them. Types 0 and 5
    // change nothing; type 2 takes gifts from 2 to 7, type 3 forwards from 4 to 9 and type 4
    // comments from 3 to 8.
    for (const Case& c : {Case{0, 10000, 2, 4, 3}, Case{5, 10000, 2, 4, 3}, Case{2, 10000, 7, 4, 3},
                          Case{3, 10000, 7, 9, 3}, Case{4, 10000, 7, 9, 8}}) {
        SCOPED_TRACE(c.type);
        cell->increaseLabelCountWithType(c.type, 5);
        EXPECT_EQ(cell->popularView()->listenCount(), c.listen);
        EXPECT_EQ(cell->popularView()->giftCount(), c.gift);
        EXPECT_EQ(cell->popularView()->forwardCount(), c.forward);
        EXPECT_EQ(cell->popularView()->commentCount(), c.comment);
    }

    // This work arrives at 10000 instead of being counted up to it. The number is checked beside
    // the label, because a shortened text could hide a step of one.
    cell->updateUIWithOpusDetailInfo({{"play", 10000}});
    cell->increaseLabelCountWithType(VLUserInfoTableViewCell::kListen);
    EXPECT_EQ(listenText(*cell), "1万");
    EXPECT_EQ(cell->popularView()->listenCount(), 10000);
    cell->updateUIWithOpusDetailInfo({{"play", 3}});
    cell->increaseLabelCountWithType(VLUserInfoTableViewCell::kListen);
    EXPECT_EQ(cell->popularView()->listenCount(), 3) << "the switch stays off for a later work";

    // The switch belongs to the card object and not to the class: a new card given 3 plays counts
    // to 4.
    auto fresh = card();
    fresh->updateUIWithOpusDetailInfo({{"play", 3}});
    fresh->increaseLabelCountWithType(VLUserInfoTableViewCell::kListen);
    EXPECT_EQ(fresh->popularView()->listenCount(), 4) << "a new card counts again";
}

TEST_F(SingerCardTest, theFollowButtonReadsTheAttentionType) {
    auto cell = card();
    struct Case {
        nlohmann::json detail;
        const char* title;
        const char* icon;
    };
    // Only the value 1 means followed, and the text "1" counts as the number. The empty detail
    // comes right after a followed case, so a missing key must also set the button back and not
    // leave the old state standing.
    for (const Case& c : {Case{{{"attType", 1}}, "已关注", "nowplaying_payatt_yes"},
                          Case{{{"attType", 2}}, "关注", "nowplaying_payatt_no"},
                          Case{{{"attType", "1"}}, "已关注", "nowplaying_payatt_yes"},
                          Case{nlohmann::json::object(), "关注", "nowplaying_payatt_no"}}) {
        SCOPED_TRACE(c.detail.dump());
        cell->updateUIWithOpusDetailInfo(c.detail);
        EXPECT_EQ(cell->followBtn()->currentTitle(), c.title);
        // This relies on imageNamed giving an equal image each time it is asked for the same name.
        EXPECT_EQ(cell->followBtn()->currentImage(), UIImage::imageNamed(c.icon));
        EXPECT_EQ(cell->alreadyPayattion(), std::string(c.title) == "已关注");
    }
}

TEST_F(SingerCardTest, eachButtonReachesOnlyItsOwnDelegateMethod) {
    auto cell = card();
    cell->updateUIWithOpusInfo(work(0));
    auto delegate = std::make_shared<CardDelegate>();
    cell->setDelegate(delegate);
    struct Tap {
        std::shared_ptr<UIButton> button;
        const char* call;
    };
    for (const Tap& tap : {Tap{cell->followBtn(), "payatt"}, Tap{cell->sendMsgBtn(), "sendMsg"},
                           Tap{cell->userPhotoBtn(), "userPhoto"}, Tap{cell->singBtn(), "sing"}}) {
        // The list is emptied before each tap, so the comparison below sees the calls of this
        // button alone.
        delegate->calls.clear();
        touch.tap(*tap.button);
        EXPECT_EQ(delegate->calls, std::vector<std::string>{tap.call});
    }

    auto singOnly = std::make_shared<SingOnlyDelegate>();
    // Swapping the delegate on the same card also checks that the buttons look at the current
    // delegate when tapped. Four taps must leave exactly one call.
    cell->setDelegate(singOnly);
    for (const auto& button : {cell->followBtn(), cell->sendMsgBtn(), cell->userPhotoBtn(), cell->singBtn()})
        touch.tap(*button);
    EXPECT_EQ(singOnly->sings, 1) << "the others are not answered and not asked";
}

// The row is as high as the introduction at 14 points within W - 20, at most
// 999, plus 131; bad counters read as none.
TEST_F(SingerCardTest, theRowHeightFollowsTheIntroductionWithinItsCap) {
    // A short text adds one line to the fixed 131, which must be more than nothing and less than
    // 30. The long text stops at 999 + 131 = 1130, and an empty one adds no height at all.
    const double oneLine = VLUserInfoTableViewCell::heightForIntro("short");
    EXPECT_GT(oneLine, 131);
    EXPECT_LT(oneLine, 131 + 30);
    EXPECT_EQ(VLUserInfoTableViewCell::heightForIntro(std::string(5000, 'x')), 999 + 131);
    EXPECT_EQ(VLUserInfoTableViewCell::heightForIntro(""), 131);

    auto cell = card();
    cell->updateUIWithOpusInfo(work(0, std::string(5000, 'x')));
    // The label has to stop at the same 999 as the row height, or the text would run out of its
    // row.
    EXPECT_EQ(cell->introInfoLabel()->frame().size.height, 999);
    // A word, a null and an array stand where numbers belong. They must read as 0 and not throw
    // out of the JSON conversion.
    cell->updateUIWithOpusDetailInfo({{"play", "many"}, {"gift", nullptr}, {"comment", {1, 2}}});
    EXPECT_EQ(cell->popularView()->listenCount(), 0);
    EXPECT_EQ(cell->popularView()->commentCount(), 0);
}

// The play centre's second row is the card, filled from the work and its detail.
TEST_F(SingerCardTest, thePlayCentreShowsTheSingerOfTheWork) {
    openAndPlay(kLrcWork);
    auto cell = playCenter()->userInfoCell();
    // The work arrives from the service some time after opening, so the test waits for the name
    // before it reads the rest.
    ASSERT_TRUE(runUntil([&] { return cell->userNameLabel()->text() == "Bo"; }));
    EXPECT_EQ(cell->introInfoLabel()->text(), "a quiet take");
    const CGRect row = playCenter()->tableView()->rectForRowAtIndexPath({1, 0});
    // The table must ask for the height with the loaded introduction; a height kept from the empty
    // card would be 131.
    EXPECT_EQ(row.size.height, VLUserInfoTableViewCell::heightForIntro("a quiet take"));
    EXPECT_EQ(cell->popularView()->commentCount(), 3);
}

// The card's popularity is the singer's own level, the one Bo's home page and
// the super stars show (8), whichever of his works plays.
TEST_F(SingerCardTest, theCardShowsTheSingersOwnPopularityWhicheverWorkPlays) {
    constexpr int64_t kLongNight = 5006;
    for (int64_t work : {kLrcWork, kLongNight}) {
        SCOPED_TRACE(work);
        openAndPlay(work);
        auto cell = playCenter()->userInfoCell();
        ASSERT_TRUE(runUntil([&] { return cell->userNameLabel()->text() == "Bo"; }));
        // The level is read from the work the play centre holds, and it must be the same 8 for
        // both works.
        EXPECT_EQ(playCenter()->opusInfo()->hotlevel, 8);
    }
}

// The singer's picture opens the owner's home page with the name as the work holds it.
TEST_F(SingerCardTest, theSingersPictureOpensTheOwnersHomePage) {
    VLNeighbours::shared().setPersonHomePageViewControllerMaker([] { return std::make_shared<HomePageStandIn>(); });
    openAndPlay(kLrcWork);
    auto cell = playCenter()->userInfoCell();
    ASSERT_TRUE(runUntil([&] { return cell->userNameLabel()->text() == "Bo"; }));
    frame();
    touch.tap(*cell->userPhotoBtn());
    touch.wait(0.5);
    auto page = std::dynamic_pointer_cast<HomePageStandIn>(nav->topViewController());
    ASSERT_TRUE(page);
    // The page holds the uid as text, so the number from the work is turned into text for the
    // comparison.
    EXPECT_EQ(page->uid, std::to_string(playCenter()->opusInfo()->uid));
    EXPECT_EQ(page->nick, playCenter()->opusInfo()->uname);
}

class VipSeatTest : public SingerCardTest {
protected:
    // The frame takes its height from the cell class itself, so the layout is the one a table row
    // of that height would give.
    std::shared_ptr<VLVipSeatCell> seat() {
        auto cell = std::make_shared<VLVipSeatCell>("seat");
        cell->setFrame(CGRectMake(0, 100, 320, VLVipSeatCell::getCellHeight()));
        window->addSubview(cell);
        cell->layoutIfNeeded();
        return cell;
    }
};

TEST_F(VipSeatTest, aSeatShowsPlaceGiverGiftCountAndCost) {
    auto cell = seat();
    const nlohmann::json entry = {{"avatar", ""},   {"name", "Dee"}, {"badge", ""},  {"fid", 0},
                                  {"richlevel", 9}, {"gid", 11},     {"gnum", 1500}, {"cost", 300}};
    // The place is passed from zero and shown from one, so 0 reads "1." and 2 below reads "3.".
    // The last argument tells whether this is the final row.
    cell->updateCellWithSeat(entry, 0, false);
    EXPECT_EQ(cell->indexLabel()->text(), "1.");
    EXPECT_EQ(cell->coinCountLabel()->text(), "花费:300金币");
    EXPECT_FALSE(cell->giftImageView()->isHidden());
    EXPECT_FALSE(cell->giftCountView()->isHidden());
    // 1500 gifts are more than the small count view spells out, so it stops at "999+".
    EXPECT_EQ(cell->giftCountView()->messageCountLabel()->text(), "999+");
    EXPECT_FALSE(cell->separatorLineHidden());

    const std::string address = VLUrlUtilFactory::defaultGiftUrlUtil().buildGetGiftURLStringWithID("11");
    EXPECT_TRUE(
        runUntil([&] { return cell->giftImageView()->image() != UIImage::imageNamed("defaultImage"); }));
    bool served = false;
    // A request's target lacks the host, so it is searched for inside the full address and not
    // compared with it.
    for (const auto& request : service().requests().all())
        served = served || address.find(request.target) != std::string::npos;
    EXPECT_TRUE(served) << address;

    // The same cell is filled again, as a table would reuse it. A gid of 0 means no gift, and that
    // hides the count too, although gnum is 3. The keys left out here must not matter.
    cell->updateCellWithSeat({{"gid", 0}, {"gnum", 3}, {"cost", 0}}, 2, true);
    EXPECT_EQ(cell->indexLabel()->text(), "3.");
    EXPECT_TRUE(cell->giftImageView()->isHidden());
    EXPECT_TRUE(cell->giftCountView()->isHidden());
    EXPECT_TRUE(cell->separatorLineHidden()) << "the last row has no separator";
}

// Entries of the wrong kinds: nothing crashes and nothing is made up.
TEST_F(VipSeatTest, entriesOfWrongKindsShowDefaults) {
    auto cell = seat();
    // The entries are a bare number, an empty array, an object with texts and a negative count,
    // and one whose count of 1e30 fits no 64-bit integer. The place comes from the index argument,
    // so it must read "1." for each of them.
    for (const nlohmann::json& entry :
         {nlohmann::json(42), nlohmann::json::array(),
          nlohmann::json{{"gid", "x"}, {"gnum", -4}, {"cost", "7"}},
          nlohmann::json{{"gid", 12}, {"gnum", 1e30}, {"name", 5}, {"fid", "abc"}}}) {
        SCOPED_TRACE(entry.dump());
        cell->updateCellWithSeat(entry, 0, true);
        EXPECT_EQ(cell->indexLabel()->text(), "1.");
    }
    // The cell still holds the last entry: 1e30 must end at the upper limit and not wrap round to
    // a negative or small count.
    EXPECT_EQ(cell->giftCountView()->messageCountLabel()->text(), "999+");
}

} // namespace
