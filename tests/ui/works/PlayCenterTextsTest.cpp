// The work's texts travel escaped and the work's record holds them decoded:
// every place of the play centre shows them as the singer wrote them. The
// singer and the givers show the levels and families of their own records.
#include "PlayCenterActionsFixture.h"

#include "platform/foundation/Json.h"
#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageDisplayView.h"
#include "ui/Common/Views/VLImagePlayerView.h"
#include "ui/family/FamilyNeighbours.h"
#include "ui/family/VLFamilyBadgeView.h"
#include "ui/works/NowPlayingSongViewController.h"
#include "ui/works/VLVipSeatCell.h"

#include <any>

class PlayCenterTextsTest : public PlayCenterActionsFixture {
protected:
    void SetUp() override {
        PlayCenterActionsFixture::SetUp();
        FamilyNeighbours::install();
    }
    // Writes the work's title, its singer's name, its introduction and the
    // badge of the singer's family into the stand-in, which escapes them on
    // the wire.
    void writeTexts(const std::string& title, const std::string& singer, const std::string& intro,
                    const std::string& badge) {
        auto community = store();
        const std::string wid = std::to_string(kLrcWork);
        community.execute("UPDATE community_works SET title = ?, intro = ? WHERE id = ?",
                          {title, intro, wid});
        community.execute("UPDATE profiles SET nickname = ? WHERE uid = '10002'", {singer});
        community.execute("INSERT OR IGNORE INTO family_members VALUES (2, '10002', 'member')");
        community.execute("UPDATE families SET badge = ? WHERE fid = 2", {badge});
    }
    static std::shared_ptr<VLFamilyBadgeView> badgeOf(const std::shared_ptr<UIView>& view) {
        return std::dynamic_pointer_cast<VLFamilyBadgeView>(view);
    }
    static bool showsBadge(const VLFamilyBadgeView& view) {
        return view.badgeView() && !view.badgeView()->isHidden();
    }

    // The seed's singers and givers as their home pages show them: Bo's and
    // Dee's profile levels and no family, Lyra's levels of the live rooms and
    // her family 星.
    struct SeededUser {
        int64_t uid;
        int64_t richLevel;
        int64_t hotLevel;
        int64_t fid;
        const char* badge;
    };
    static constexpr SeededUser kBo{10002, 8, 8, 0, ""};
    static constexpr SeededUser kLyra{10001, 6, 3, 1, "星"};
    static constexpr SeededUser kDee{10004, 9, 9, 0, ""};
    static std::string lockScreenText(const std::string& key) {
        auto info = platform::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
        return info.count(key) ? std::any_cast<std::string>(info[key]) : std::string("(none)");
    }
};

// "+" and escapes as written would turn into a space and a character when
// decoded a second time; a lone "%" and CJK show the same either way.
TEST_F(PlayCenterTextsTest, everyPlaceShowsTheTextsAsWritten) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"plus signs", "1+1=2 A+B"},
        {"an escape as written", "%2B%E5%A4%9C"},
        {"a lone percent", "100% 满分"},
        {"CJK", "夜曲・月光"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string title = c.text;
        const std::string singer = c.text + " Bo";
        const std::string intro = "说: " + c.text;
        writeTexts(title, singer, intro, c.text);
        openWork(kLrcWork);
        ASSERT_EQ(playCenter()->opusInfo()->title, title);

        EXPECT_EQ(topBar()->title()->text(), title + "-" + singer);
        auto slideShow = playCenter()->imgPlayerView()->animateView();
        ASSERT_TRUE(slideShow && slideShow->titleLabel() && slideShow->singerLabel());
        EXPECT_EQ(slideShow->titleLabel()->text(), title);
        EXPECT_EQ(slideShow->singerLabel()->text(), singer);

        auto cell = card();
        EXPECT_EQ(cell->userNameLabel()->text(), singer);
        EXPECT_EQ(cell->introInfoLabel()->text(), intro);
        EXPECT_EQ(playCenter()->tableView()->rectForRowAtIndexPath({1, 0}).size.height,
                  VLUserInfoTableViewCell::heightForIntro(intro));
        auto badge = std::dynamic_pointer_cast<VLFamilyBadgeView>(cell->familyBadgeView());
        ASSERT_TRUE(badge && badge->badgeLabel());
        EXPECT_EQ(badge->badgeLabel()->text(), c.text);

        EXPECT_EQ(bar()->workNameLabel()->text(), title);
        EXPECT_EQ(bar()->workAuthorLabel()->text(), singer);

        EXPECT_EQ(lockScreenText(platform::NowPlayingInfoCenter::kTitle), title);
        EXPECT_EQ(lockScreenText(platform::NowPlayingInfoCenter::kArtist), singer);
        playCenter()->stopPlay();
    }
}

// A work answers with its owner's and its givers' own records.

TEST_F(PlayCenterTextsTest, theCardShowsTheSingersPopularityAndFamily) {
    struct Case {
        int64_t work;
        SeededUser singer;
    };
    for (const Case& c : {Case{kLrcWork, kBo}, Case{kFreeWork, kLyra}, Case{kNoLyricWork, kDee}}) {
        SCOPED_TRACE(c.work);
        openWork(c.work);
        const auto& opus = *playCenter()->opusInfo();
        EXPECT_EQ(opus.uid, c.singer.uid);
        EXPECT_EQ(opus.hotlevel, c.singer.hotLevel);
        EXPECT_EQ(opus.fid, c.singer.fid);
        auto badge = badgeOf(card()->familyBadgeView());
        ASSERT_TRUE(badge);
        EXPECT_EQ(showsBadge(*badge), c.singer.fid > 0);
        if (c.singer.fid > 0) {
            EXPECT_EQ(badge->badgeLabel()->text(), c.singer.badge);
        }
        playCenter()->stopPlay();
    }
}

TEST_F(PlayCenterTextsTest, theSeatsShowTheGiversWealthAndFamily) {
    openWork(kLrcWork);
    auto& table = *playCenter()->tableView();
    const SeededUser givers[] = {kDee, kLyra};
    ASSERT_TRUE(runUntil(
        [&] { return table.numberOfRowsInSection(NowPlayingSongViewController::kVipSeatSection) == 2; }));
    const auto seats = platform::Json::getArray(playCenter()->opusDetailInfo(), "hotfans");
    ASSERT_EQ(seats.size(), 2u);
    for (long row = 0; row < 2; ++row) {
        const SeededUser& giver = givers[row];
        SCOPED_TRACE(giver.uid);
        const auto& seat = seats[static_cast<size_t>(row)];
        EXPECT_EQ(platform::Json::getInt64(seat, "uid"), giver.uid);
        EXPECT_EQ(platform::Json::getInt64(seat, "richlevel"), giver.richLevel);
        EXPECT_EQ(platform::Json::getInt64(seat, "fid"), giver.fid);
        const NSIndexPath path{NowPlayingSongViewController::kVipSeatSection, row};
        table.scrollToRowAtIndexPath(path, UITableViewScrollPosition::Middle, false);
        table.layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<VLVipSeatCell>(table.cellForRowAtIndexPath(path));
        ASSERT_TRUE(cell);
        auto badge = badgeOf(cell->usernameView());
        ASSERT_TRUE(badge);
        EXPECT_EQ(showsBadge(*badge), giver.fid > 0);
        if (giver.fid > 0) {
            EXPECT_EQ(badge->badgeLabel()->text(), giver.badge);
        }
    }
}
