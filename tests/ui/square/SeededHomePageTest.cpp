// Bo's home page as the stand-in's own seed answers it: the page reads the
// owner and the works from the stand-in's replies, never from records made
// here, so what it shows is what a person sees against a fresh stand-in.
#include "HomePageFixture.h"

#include "base/Tools/GlobalFunctions.h"
#include "ui/square/PersonHPHeaderView.h"
#include "ui/square/VLConstellationHelper.h"
#include "ui/works/OpusTableViewCell.h"
#include "ui/works/VLOpusView.h"
#include "ui/works/VLWorkPopularView.h"
#include "ui/works/WorksNeighbours.h"

namespace {

class SeededHomePageTest : public HomePageFixture {
protected:
    void SetUp() override {
        HomePageFixture::SetUp();
        WorksNeighbours::install();
    }

    int64_t counted(const char* table, const std::string& wid) {
        return store().count(std::string("SELECT COUNT(*) FROM ") + table + " WHERE wid = ?", {wid});
    }
};

TEST_F(SeededHomePageTest, worksShowTheirDayTheirIntroAndTheCountsOfTheirRows) {
    auto page = open(kBo, "Bo");
    ASSERT_EQ(page->segmentedControl()->selectedSegmentIndex(), Page::kWorks);
    const auto works =
        store().query("SELECT id, intro, created FROM community_works WHERE uid = ? AND deleted = 0 "
                      "ORDER BY created DESC",
                      {kBo});
    ASSERT_EQ(rows(page), static_cast<long>(works.size()));
    // Plays, gifts and comments of the first work are seeded; a share is added through the service's own
    // table.
    store().execute("INSERT INTO shares VALUES (?, '10003', '', 1, 1418300000)", {works[0][0]});
    page = open(kBo, "Bo");
    bool sawIntro = false;
    for (size_t i = 0; i < works.size(); ++i) {
        const std::string& wid = works[i][0];
        auto row = std::dynamic_pointer_cast<OpusTableViewCell>(
            page->cellForRowAtIndexPath(*page->tableView(), NSIndexPath{1, static_cast<long>(i)}));
        ASSERT_TRUE(row) << wid;
        EXPECT_EQ(row->timeLabel()->text(), TimeAgoString(std::stoll(works[i][2]))) << wid;
        EXPECT_EQ(row->introLabel()->text(),
                  works[i][1].empty() ? OpusTableViewCell::kEmptyIntro : works[i][1])
            << wid;
        sawIntro = sawIntro || !works[i][1].empty();
        const auto& counters = *row->opusView()->popularView();
        EXPECT_EQ(counters.listenCount(), counted("plays", wid)) << wid;
        EXPECT_EQ(counters.giftCount(), counted("gifts", wid)) << wid;
        EXPECT_EQ(counters.commentCount(), counted("comments", wid)) << wid;
        EXPECT_EQ(counters.forwardCount(), counted("shares", wid)) << wid;
    }
    EXPECT_TRUE(sawIntro);
    EXPECT_GT(counted("plays", works[0][0]) * counted("gifts", works[0][0]) *
                  counted("comments", works[0][0]) * counted("shares", works[0][0]),
              0)
        << "the first work has a row of every kind";
}

TEST_F(SeededHomePageTest, theOwnerShowsTheDecadeOfTheSeededBirthday) {
    auto page = open(kBo, "Bo");
    EXPECT_NE(page->hpHeaderView()->baseInfoLabel()->text().find("92后"), std::string::npos)
        << page->hpHeaderView()->baseInfoLabel()->text();
}

// The sign a home page names is the one the service stores; every seeded
// user's is the sign of the birthday the same page is given.
TEST_F(SeededHomePageTest, everySeededOwnerShowsTheSignOfTheirBirthday) {
    for (const auto& profile : store().query("SELECT uid, nickname, birthday FROM profiles ORDER BY uid")) {
        auto page = open(profile[0], profile[1]);
        // The fixture leaves Oli's record to the tests that need it: this one waits for every owner's.
        until([&] { return page->hpDataMgr()->getUserInfo()->uid == std::stoll(profile[0]); });
        settle();
        const std::string sign =
            VLConstellationHelper::convertIntegerToString(
                VLConstellationHelper::getConstellationIntegerWithTimeInterval(std::stoll(profile[2])));
        ASSERT_FALSE(sign.empty()) << profile[1];
        EXPECT_NE(page->hpHeaderView()->baseInfoLabel()->text().find(sign), std::string::npos)
            << profile[1] << ": " << page->hpHeaderView()->baseInfoLabel()->text() << ", born under " << sign;
    }
}

// The levels a home page shows are those the live rooms give the same user.
TEST_F(SeededHomePageTest, theOwnersLevelsAreTheLevelsTheLiveRoomsKnow) {
    auto page = open(kLyra, "Lyra");
    const auto levels = store().query("SELECT richlevel, hotlevel FROM live_levels WHERE uid = ?", {kLyra});
    ASSERT_EQ(levels.size(), 1u);
    const auto& user = *page->hpDataMgr()->getUserInfo();
    EXPECT_EQ(user.richLevel, std::stoll(levels[0][0]));
    EXPECT_EQ(user.hotLevel, std::stoll(levels[0][1]));
}

} // namespace
