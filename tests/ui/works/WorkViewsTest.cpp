/*
 * Fills the works lists' views from hand-made records and compares what they then show with
 * worked-out values: label texts, frames, picture addresses, reported taps and drawn pixels. Most
 * tests run a table of cases and build a new view for each case, so nothing carries over from the
 * case before. Small helpers make a record, and condense a summary view into one value that can be
 * compared whole. Tests that need a real image take its address from the fixture's picture host
 * and run the main loop until it arrives, so the order fill, wait, check matters there.
 */
#include "ui/works/WorkViewsFixture.h"

#include "app/neighbours/HotWorkConrtentItemDelegate.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/category/NSStringExtended.h"
#include "base/model/FriendsDynamicInfo.h"
#include "base/model/OpusBaseInfo.h"
#include "base/model/OpusInfo.h"
#include "base/model/VLFamilyDynamicInfo.h"
#include "devservice/server/ReplyScript.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/works/OpusTableViewCell.h"
#include "ui/works/VLHotWorkContentItem.h"
#include "ui/works/VLHotWorkSpecialTableViewCell.h"
#include "ui/works/VLHotWorkTableViewCell.h"
#include "ui/works/VLOpusView.h"
#include "ui/works/VLWorkPopularView.h"
#include "ui/works/VLWorkRankTableViewCell.h"

#include <vector>

namespace {

using content::PictureWriter;

// Keeps the reports in order of arrival, so a test can check both how many came and what each one
// carried.
class TapLog : public HotWorkConrtentItemDelegate {
public:
    void didSelectWithIndex(int64_t index, int64_t section) override { taps.push_back({index, section}); }
    std::vector<std::pair<int64_t, int64_t>> taps;
};

// Allows a tiny difference because thirds of a screen width, such as 316 / 3, have no exact binary
// value. The width is printed on failure to tell which pass of the loop went wrong.
void expectFrame(const CGRect& actual, const CGRect& expected, double width) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-9) << width;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-9) << width;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9) << width;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9) << width;
}

std::string titleOf(const VLImageLabel& label) {
    return label.titleLabel()->text();
}

// The wid is the same in each record, as no test here compares it. Tests set further fields, such
// as the badge or tjz, before they hand the record to a view.
std::shared_ptr<OpusBaseInfo> work(const std::string& title, const std::string& picture = "") {
    auto info = std::make_shared<OpusBaseInfo>();
    info->wid = 5001;
    info->title = title;
    info->username = "夏夜";
    info->workImageUrl = picture;
    return info;
}

class WorkViewsTest : public WorkViewsFixture {};

// Counts below ten thousand show as they are. Above that the cases fix the rounding: 12345 gives
// 1.2, 19999 rounds up to 2.0 and keeps its decimal, 10500 shows a bare 1, and from 100000 on
// there is no decimal, so 123456 gives 12.
TEST_F(WorkViewsTest, countersShowTenThousandsInUnitsOfWan) {
    const std::pair<int64_t, const char*> cases[] = {{9999, "9999"},   {10000, "1万"},   {10500, "1万"},
                                                     {12345, "1.2万"}, {19999, "2.0万"}, {99999, "10.0万"},
                                                     {100000, "10万"}, {123456, "12万"}};
    VLWorkPopularView view(CGRectMake(0, 0, 200, 15));
    // Before any setter has run, the counter already reads zero rather than being empty.
    EXPECT_EQ(titleOf(*view.listenImageLabel()), "0");
    for (const auto& [count, text] : cases) {
        // The four counters get the same number, so one expected text checks that they share the
        // same format.
        view.setListenCount(count);
        view.setGiftCount(count);
        view.setForwardCount(count);
        view.setCommentCount(count);
        for (const auto& label : {view.listenImageLabel(), view.giftImageLabel(), view.forwardImageLabel(),
                                  view.commentImageLabel()})
            EXPECT_EQ(titleOf(*label), text) << count;
        // The getter gives back the number itself: 12345 stays 12345 although its label is
        // shortened.
        EXPECT_EQ(view.commentCount(), count);
    }
    // Layout is called by hand because this view is never put in a window. Four equal columns in
    // 200 points are 50 wide each, so the third starts at 100.
    view.layoutSubviews();
    EXPECT_EQ(view.forwardImageLabel()->frame(), CGRectMake(100, 0, 50, 15));
}

// What a summary view shows after a fill.
struct Shown {
    // A "-" in singer or listens stands for a part the view doesn't have, which keeps a missing
    // label apart from an empty one.
    std::string name, singer, listens, picture;
    bool mark = false;
};

// The null checks are needed because a view has either the singer's label or the counters,
// depending on its style.
Shown shownBy(const VLOpusView& view) {
    return {titleOf(*view.nameLabel()), view.userNameLabel() ? view.userNameLabel()->text() : "-",
            view.popularView() ? titleOf(*view.popularView()->listenImageLabel()) : "-", view.pictureUrl(),
            view.videoMarkShown()};
}

// Compares field by field, so a failure names the field as well as the case.
void expectShown(const Shown& actual, const Shown& expected, const std::string& which) {
    EXPECT_EQ(actual.name, expected.name) << which;
    EXPECT_EQ(actual.singer, expected.singer) << which;
    EXPECT_EQ(actual.listens, expected.listens) << which;
    EXPECT_EQ(actual.picture, expected.picture) << which;
    EXPECT_EQ(actual.mark, expected.mark) << which;
}

// Style 1 shows counters and style 0 the singer. The same record can therefore give different
// texts, and even come from different keys, depending on the style the view was built with.
TEST_F(WorkViewsTest, eachSummaryFillShowsThePartsOfItsStyle) {
    // Carries the keys of both styles. Style 1 takes title, pic and play and decodes the percent
    // signs, giving "Moon River"; style 0 takes opusname, username and opusImageUrl and shows the
    // name undecoded, as "Rain%20Song".
    const nlohmann::json entry = {
        {"title", "Moon%20River"}, {"pic", "%2Fpic%2Fw1.jpg"},   {"play", 12345}, {"opusname", "Rain%20Song"},
        {"username", "Bo"},        {"opusImageUrl", "/p/2.jpg"}, {"ismv", 1}};
    auto opus = std::make_shared<OpusInfo>();
    opus->title = "Blue Sky";
    opus->uname = "Lyra";
    opus->playCnt = 7;
    // Two pictures, to show that the first one is taken.
    opus->piclist = {"/p/a.jpg", "/p/b.jpg"};
    opus->isVideo = true;
    // Gets no user name, so the singer style must fall back to its standing text for the author.
    auto friendWork = std::make_shared<FriendsDynamicInfo>();
    friendWork->name = "Harbour";
    friendWork->playCnt = 10500;
    friendWork->pic = "/p/f.jpg";
    // The singer style shows this record in full, with the user name decoded. The counters style
    // takes only the video mark from it and keeps its initial name, a zero count and no picture.
    auto family = std::make_shared<VLFamilyDynamicInfo>();
    family->wname = "Night";
    family->uname = "Dee%20Dee";
    family->wpic = "/p/n.jpg";
    family->ismv = true;

    struct Case {
        const char* which;
        int32_t style;
        std::function<void(VLOpusView&)> fill;
        Shown shown;
    } cases[] = {
        {"data, counters",
         1,
         [&](VLOpusView& v) { v.updateWithData(entry); },
         {"Moon River", "-", "1.2万", "/pic/w1.jpg", true}},
        {"data, singer",
         0,
         [&](VLOpusView& v) { v.updateWithData(entry); },
         {"Rain%20Song", "Bo", "-", "/p/2.jpg", true}},
        {"opus, counters",
         1,
         [&](VLOpusView& v) { v.updateWithOpusInfo(opus); },
         {"Blue Sky", "-", "7", "/p/a.jpg", true}},
        {"opus, singer",
         0,
         [&](VLOpusView& v) { v.updateWithOpusInfo(opus); },
         {"Blue Sky", "Lyra", "-", "/p/a.jpg", true}},
        {"friend, counters",
         1,
         [&](VLOpusView& v) { v.updateWithFriendDynamic(friendWork); },
         {"Harbour", "-", "1万", "/p/f.jpg", false}},
        {"friend, singer",
         0,
         [&](VLOpusView& v) { v.updateWithFriendDynamic(friendWork); },
         {"Harbour", "作者", "-", "/p/f.jpg", false}},
        {"family, singer",
         0,
         [&](VLOpusView& v) { v.updateWithFamilyDynamicInfo(family); },
         {"Night", "Dee Dee", "-", "/p/n.jpg", true}},
        {"family, counters",
         1,
         [&](VLOpusView& v) { v.updateWithFamilyDynamicInfo(family); },
         {"歌曲名称", "-", "0", "", true}},
    };
    for (const auto& c : cases) {
        // The style is fixed at construction, and a new view also lets the initial texts show
        // wherever a fill leaves a part alone.
        VLOpusView view(CGRectMake(0, 0, 300, 70), c.style);
        c.fill(view);
        expectShown(shownBy(view), c.shown, c.which);
    }
}

TEST_F(WorkViewsTest, aFillWithoutARecordChangesNothingButTheFamilyFillEmpties) {
    // Both styles' keys hold the same name and picture, so either style starts out with "Moon" and
    // "/p/1.jpg".
    const nlohmann::json entry = {{"title", "Moon"},    {"pic", "/p/1.jpg"}, {"play", 3},
                                  {"opusname", "Moon"}, {"username", "Bo"},  {"opusImageUrl", "/p/1.jpg"},
                                  {"ismv", 1}};
    for (int32_t style : {0, 1}) {
        VLOpusView view(CGRectMake(0, 0, 300, 70), style);
        view.updateWithData(entry);
        const Shown before = shownBy(view);
        // Three fills in a row without a record; the comparison after them fails if any one of
        // them touched the view.
        view.updateWithData(nullptr);
        view.updateWithOpusInfo(nullptr);
        view.updateWithFriendDynamic(nullptr);
        expectShown(shownBy(view), before, "style " + std::to_string(style));

        // The expected result is derived from the state before: the video mark goes in both
        // styles, but name, singer and picture are emptied only in style 0. The listen count stays
        // in style 1.
        auto emptied = before;
        emptied.mark = false;
        if (style == 0)
            emptied.name = emptied.singer = emptied.picture = "";
        view.updateWithFamilyDynamicInfo(nullptr);
        expectShown(shownBy(view), emptied, "family, style " + std::to_string(style));
    }
    // An opus without pictures keeps the picture it had.
    VLOpusView view(CGRectMake(0, 0, 300, 70), 1);
    view.updateWithData(entry);
    view.updateWithOpusInfo(std::make_shared<OpusInfo>());
    EXPECT_EQ(view.pictureUrl(), "/p/1.jpg");
}

TEST_F(WorkViewsTest, theFriendFillTakesThePictureThenTheOwnersThenTheUsersAvatar) {
    struct Case {
        // Each row empties one more source, so the next in line must step in; with all three empty
        // the address is empty too.
        const char *pic, *oavatar, *avatar, *shown;
    } cases[] = {{"/p", "/o", "/a", "/p"}, {"", "/o", "/a", "/o"}, {"", "", "/a", "/a"}, {"", "", "", ""}};
    for (const auto& c : cases) {
        auto info = std::make_shared<FriendsDynamicInfo>();
        info->pic = c.pic;
        info->oavatar = c.oavatar;
        info->avatar = c.avatar;
        VLOpusView view(CGRectMake(0, 0, 300, 70), 1);
        view.updateWithFriendDynamic(info);
        EXPECT_EQ(view.pictureUrl(), c.shown) << c.pic << c.oavatar << c.avatar;
    }
}

TEST_F(WorkViewsTest, theBadgeShowsWhenAskedForAndNotEmptyAtThePicturesCorner) {
    struct Case {
        // The optional tells a record without a badge from one with an empty text; both must keep
        // the badge hidden even when it is asked for.
        std::optional<std::string> badge;
        bool asked, shown;
    } cases[] = {
        {"精选", true, true}, {"精选", false, false}, {"", true, false}, {std::nullopt, true, false}};
    for (const auto& c : cases) {
        auto item = std::make_shared<VLHotWorkContentItem>(CGRectMake(0, 0, 120, 170));
        auto info = work("Moon");
        info->badge = c.badge;
        item->setContent(info, 0, 0, c.asked);
        EXPECT_EQ(!item->badgeBgView()->isHidden(), c.shown) << c.badge.value_or("none") << c.asked;
        // The frame and text of a hidden badge are not part of the rule, so only shown ones are
        // measured.
        if (!c.shown)
            continue;
        item->layoutSubviews();
        // Measured with a practically endless width so that the text stays on one line.
        const double text =
            boundingRectWithSize(*c.badge, CGSizeMake(1e6, 15), UIFont::systemFontOfSize(10), 0).size.width;
        // The picture is the 120 point square at the top of the tile, and the badge keeps one
        // point from its right and bottom edges. A text 20 points wide gives a badge of 30, at x =
        // 120 - 30 - 1 = 89 and y = 104.
        EXPECT_EQ(item->badgeBgView()->frame(),
                  CGRectMake(120 - (text + 10) - 1, 120 - 15 - 1, text + 10, 15));
        EXPECT_EQ(item->badgeLabel()->text(), *c.badge);
    }
}

// The picture fills the square without distortion. At 150 points the wide one scales to 300 by 150
// and loses its sides, so left and right probes see the middle band; the tall one scales to 150 by
// 300 and keeps its upper half, so the bottom probe sees the middle band too.
TEST_F(WorkViewsTest, aTilesPictureCoversItsSquareAlignedToTheTop) {
    struct Case {
        const char* path;
        // Probes in the tile's square (150 points): top middle, bottom middle, left and right.
        unsigned top, bottom, left, right;
    } cases[] = {
        // Wide: the height fits, both sides are cut.
        {"/probe/200x100.png", PictureWriter::kBandTop, PictureWriter::kBandBottom,
         PictureWriter::kBandMiddle, PictureWriter::kBandMiddle},
        // Tall: the width fits, the lower part is cut.
        {"/probe/100x200.png", PictureWriter::kBandTop, PictureWriter::kBandMiddle, PictureWriter::kBandLeft,
         PictureWriter::kBandRight},
    };
    for (const auto& c : cases) {
        auto item = std::make_shared<VLHotWorkContentItem>(CGRectMake(0, 0, 150, 200));
        // The tile must be in the window, since the colours are read from the screen. It sits at
        // the origin, so screen points equal tile points.
        show(item);
        item->setContent(work("Moon", m_web.url(c.path)), 0, 0, false);
        ASSERT_TRUE(until([&] { return item->workImageView()->imageView()->image() != nullptr; })) << c.path;
        // The wait above leaves the clock standing, so it is moved on before the pixels are read.
        advance(1);
        EXPECT_EQ(rgbAt(75, 2), c.top) << c.path;
        EXPECT_EQ(rgbAt(75, 147), c.bottom) << c.path;
        EXPECT_EQ(rgbAt(4, 80), c.left) << c.path;
        EXPECT_EQ(rgbAt(146, 80), c.right) << c.path;
        // Leaves the window free for the next case's tile.
        item->removeFromSuperview();
    }
}

TEST_F(WorkViewsTest, aPictureThatFailedIsAskedAgainOnTheNextFill) {
    const std::string path = "/probe/120x120.png";
    // Must be set before the fill that sends the request. It holds for one reply only, so the
    // second request gets the picture.
    m_web.service().scriptNext("image", path, devservice::ScriptedReply(404, "gone"));
    auto item = std::make_shared<VLHotWorkContentItem>(CGRectMake(0, 0, 120, 170));
    item->setContent(work("Moon", m_web.url(path)), 0, 0, false);
    ASSERT_TRUE(until([&] { return m_web.requestsFor(path) == 1; }));
    // The condition never holds, so the loop runs for its full limit and the failed reply can
    // reach the view. Without this the check for no image could pass merely because the reply was
    // still on its way.
    platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(item->workImageView()->imageView()->image(), nullptr);
    item->setContent(work("Moon", m_web.url(path)), 0, 0, false);
    ASSERT_TRUE(until([&] { return item->workImageView()->imageView()->image() != nullptr; }));
    // The second request proves that the failure was not remembered for this address.
    EXPECT_EQ(m_web.requestsFor(path), 2u);
}

TEST_F(WorkViewsTest, aTapReportsTheLastIndexAndSectionAndAHiddenTileNone) {
    auto log = std::make_shared<TapLog>();
    auto item = std::make_shared<VLHotWorkContentItem>(CGRectMake(10, 10, 120, 170));
    item->setDelegate(log);
    show(item);
    // Two fills in a row, as when a tile is reused: the tap must carry 7 and 2 from the later one.
    item->setContent(work("Moon"), 4, 0, false);
    item->setContent(work("Moon"), 7, 2, false);
    touch.tap(*item);
    ASSERT_EQ(log->taps.size(), 1u);
    EXPECT_EQ(log->taps[0], std::make_pair(int64_t{7}, int64_t{2}));

    item->setContent(nullptr, 8, 0, false);
    EXPECT_TRUE(item->isHidden());
    // Taps a screen point inside the tile's frame, which spans 10 to 130 across and 10 to 180
    // down. The count staying at one shows that the hidden tile reported nothing.
    touch.tap(CGPointMake(60, 60));
    EXPECT_EQ(log->taps.size(), 1u);
}

TEST_F(WorkViewsTest, tileRowsSpreadTheirTilesAcrossEachScreenWidth) {
    for (double width : {320.0, 375.0, 414.0}) {
        // Has to come before the rows are built, because they are given no width and take their
        // sizes from the screen.
        UIScreen::mainScreen().setProfile({{width, 667}, 2});
        // One point is left at each edge and between tiles: four gaps for three tiles, three for
        // two. A 320 point screen gives 105.33 and 158.5, and 50 points are added below for the
        // height.
        const double three = (width - 4) / 3, two = (width - 3) / 2;
        VLHotWorkTableViewCell row(UITableViewCellStyle::Default, "s_commonCellReuseID");
        EXPECT_DOUBLE_EQ(VLHotWorkTableViewCell::cellWidth(), three);
        EXPECT_DOUBLE_EQ(VLHotWorkTableViewCell::cellHeight(), three + 50);
        expectFrame(row.leftHotWorkItem()->frame(), CGRectMake(1, 9, three, three + 50), width);
        expectFrame(row.midHotWorkItem()->frame(), CGRectMake(2 + three, 9, three, three + 50), width);
        expectFrame(row.rightHotWorkItem()->frame(), CGRectMake(width - three - 1, 9, three, three + 50),
                    width);
        VLHotWorkSpecialTableViewCell first(UITableViewCellStyle::Default, "s_specialCellReuseID");
        EXPECT_DOUBLE_EQ(VLHotWorkSpecialTableViewCell::cellHeight(), two + 50);
        expectFrame(first.leftHotWorkItem()->frame(), CGRectMake(1, 0, two, two + 50), width);
        expectFrame(first.rightHotWorkItem()->frame(), CGRectMake(width - two - 1, 0, two, two + 50), width);
    }
}

TEST_F(WorkViewsTest, aHomePageRowShowsItsIntroTimeAndTimeLine) {
    // The entries carry milliseconds, as a number or as text. Both cut down to this second: an
    // ending of 999 must not round up to the next one, and the short "123" yields no time text.
    const int64_t seconds = 1418200000;
    struct Case {
        nlohmann::json data;
        std::string intro, time;
    } cases[] = {
        {{{"title", "A"}, {"intro", ""}, {"tm", 1418200000123}},
         OpusTableViewCell::kEmptyIntro,
         TimeAgoString(seconds)},
        {{{"title", "A"}, {"tm", "1418200000999"}}, OpusTableViewCell::kEmptyIntro, TimeAgoString(seconds)},
        {{{"title", "A"}, {"intro", "%E4%BD%A0%E5%A5%BD"}, {"tm", "123"}}, "你好", ""},
    };
    for (const auto& c : cases) {
        OpusTableViewCell row(UITableViewCellStyle::Default, "opus");
        row.setFrame(CGRectMake(0, 0, 320, 200));
        row.updateUIWithData(c.data, 0, 3);
        EXPECT_EQ(row.introLabel()->text(), c.intro);
        EXPECT_EQ(row.timeLabel()->text(), c.time);
    }

    OpusTableViewCell row(UITableViewCellStyle::Default, "opus");
    row.setFrame(CGRectMake(0, 0, 320, 200));
    row.updateUIWithData({{"title", "A"}}, 0, 3);
    row.layoutSubviews();
    const double h = OpusTableViewCell::introHeight(OpusTableViewCell::kEmptyIntro);
    EXPECT_GT(h, 0);
    EXPECT_DOUBLE_EQ(row.introLabel()->frame().size.height, h);
    EXPECT_DOUBLE_EQ(row.introBGImg()->frame().size.height, h + 10);
    EXPECT_DOUBLE_EQ(row.lineView()->frame().size.height, h + 115);
    // The button's left edge is 320 - 10 - 50 = 260, and it hangs 5 points below the intro's
    // background.
    EXPECT_EQ(row.deleteButton()->frame(),
              CGRectMake(320 - 10 - 50, CGRectGetMaxY(row.introBGImg()->frame()) + 5, 50, 20));
    // Without the button the line gets shorter by the button's height of 20, from h + 115 to h +
    // 95, once layout has run again.
    row.deleteButton()->setHidden(true);
    row.layoutSubviews();
    EXPECT_DOUBLE_EQ(row.lineView()->frame().size.height, h + 95);
    // Index 2 of 3 is the last row, whose line runs on for 568 points instead of ending with the
    // content.
    row.updateUIWithData({{"title", "A"}}, 2, 3);
    row.layoutSubviews();
    EXPECT_DOUBLE_EQ(row.lineView()->frame().size.height, 568);
    // An empty entry leaves the row as it was.
    row.updateUIWithData(nlohmann::json::object(), 0, 3);
    row.layoutSubviews();
    EXPECT_DOUBLE_EQ(row.lineView()->frame().size.height, 568);
}

TEST_F(WorkViewsTest, rankRowsColourTheirPlaceAndRunTheLineBeyondTheEnds) {
    const unsigned colours[] = {0xE13138, 0x07D37F, 0xFD8108, 0x007AFF};
    for (int64_t place = 1; place <= 4; ++place) {
        VLWorkRankTableViewCell row(UITableViewCellStyle::Default, "rank");
        row.updateContentWithOpusBaseInfo(work("Moon"), place, 4);
        const UIColor colour = *row.rankLabel()->backgroundColor();
        // Rounding matters here: a component stored as a fraction of 255 may come back slightly
        // low, and plain truncation would then be off by one.
        const unsigned rgb = (unsigned(std::lround(colour.red() * 255)) << 16) |
                             (unsigned(std::lround(colour.green() * 255)) << 8) |
                             unsigned(std::lround(colour.blue() * 255));
        EXPECT_EQ(rgb, colours[place - 1]) << place;
        EXPECT_EQ(row.rankLabel()->text(), std::to_string(place));
        // The first row's line starts 568 points above the row and the last one's ends 568 below
        // it, at 653. Rows between run from 0 to 85.
        const CGRect line = row.lineView()->frame();
        EXPECT_DOUBLE_EQ(line.origin.y, place == 1 ? -568 : 0) << place;
        EXPECT_DOUBLE_EQ(CGRectGetMaxY(line), place == 4 ? 85 + 568 : 85) << place;
    }
}

TEST_F(WorkViewsTest, aLongRankNameIsCutToItsWidthAndTheHotValueFollowsIt) {
    VLWorkRankTableViewCell row(UITableViewCellStyle::Default, "rank");
    // Read before any fill, as the limit that later names are held to.
    const CGRect widest = row.maxNameFrame();
    auto info = work("Moon");
    info->tjz = 321;
    info->username = "Bo";
    row.updateContentWithOpusBaseInfo(info, 5, 9);
    EXPECT_LT(row.nameLabel()->frame().size.width, widest.size.width);
    EXPECT_DOUBLE_EQ(row.hotImageLabel()->frame().origin.x, CGRectGetMaxX(row.nameLabel()->frame()) + 5);
    EXPECT_EQ(titleOf(*row.hotImageLabel()), "321");

    // Percent-encoded, so the fill has to decode it before measuring; the decoded name is too wide
    // and gets the full limit as its frame.
    info->username =
        "%E4%B8%80%E4%B8%AA%E5%BE%88%E9%95%BF%E5%BE%88%E9%95%BF%E5%BE%88%E9%95%BF%E7%9A%84%E5%90%8D%"
        "E5%AD%97%E4%B8%80%E4%B8%AA%E5%BE%88%E9%95%BF%E7%9A%84%E5%90%8D%E5%AD%97";
    row.updateContentWithOpusBaseInfo(info, 5, 9);
    EXPECT_EQ(row.nameLabel()->text(), "一个很长很长很长的名字一个很长的名字");
    EXPECT_EQ(row.nameLabel()->frame(), widest);
    EXPECT_DOUBLE_EQ(row.hotImageLabel()->frame().origin.x, CGRectGetMaxX(widest) + 5);
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(row.hotImageLabel()->frame()), 320 - 20);
}

} // namespace
