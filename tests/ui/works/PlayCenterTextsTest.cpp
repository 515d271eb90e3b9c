// The work's texts travel escaped and the work's record holds them decoded:
// every place of the play centre shows them as the singer wrote them.
#include "PlayCenterActionsFixture.h"

#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageDisplayView.h"
#include "ui/Common/Views/VLImagePlayerView.h"
#include "ui/family/FamilyNeighbours.h"
#include "ui/family/VLFamilyBadgeView.h"

#include <any>

class PlayCenterTextsTest : public PlayCenterActionsFixture {
protected:
    void SetUp() override {
        PlayCenterActionsFixture::SetUp();
        FamilyNeighbours::install();
    }
    // Writes the work's title, its singer's name, its introduction and the
    // singer's family badge into the stand-in, which escapes them on the wire.
    void writeTexts(const std::string& title, const std::string& singer, const std::string& intro,
                    const std::string& badge) {
        auto community = store();
        const std::string wid = std::to_string(kLrcWork);
        community.execute("UPDATE community_works SET title = ?, intro = ? WHERE id = ?",
                          {title, intro, wid});
        community.execute("UPDATE profiles SET nickname = ? WHERE uid = '10002'", {singer});
        community.execute("UPDATE work_media SET fid = 5, fbadge = ? WHERE wid = ?", {badge, wid});
    }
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
