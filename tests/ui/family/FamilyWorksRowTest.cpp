/*
 * Tests the row that shows one work on the family page: its height, the manage button, the
 * fallback introduction and the taps it reports. A recording delegate both decides whether the
 * viewer may recommend and keeps the ids each tap hands over. Most tests build a work by hand; the
 * last fixture takes one from the service and compares its counts with the service's own tables.
 * The height is worked out from the work alone, before a cell is laid out, so the tests check that
 * the two agree.
 */
#include "FamilyRowsFixture.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/model/OpusInfo.h"
#include "devservice/server/community/CommunityStore.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/family/VLFamilyHomeOpusTableViewCell.h"

#include <limits>

namespace {

// Answers the recommend question as told and keeps the taps.
class WorksHolder : public VLFamilyHomeOpusTableViewCellDelegate {
public:
    // The right is fixed for the holder's life, so a test that needs both answers makes two
    // holders.
    explicit WorksHolder(bool may) : m_may(may) {}
    bool canRecHomeOpus() override { return m_may; }
    void userHeadClick(int64_t uid) override { heads.push_back(uid); }
    void opusViewClick(int64_t kid) override { works.push_back(kid); }
    void manageButtonClickCell(VLFamilyHomeOpusTableViewCell&, int64_t workId) override {
        manages.push_back(workId);
    }
    // One list per kind of tap, in the order they came, so a tap sent to the wrong callback shows
    // up as well as a missing one.
    std::vector<int64_t> heads, works, manages;

private:
    bool m_may;
};

class FamilyWorksRowTest : public FamilyRowsFixture {
protected:
    std::shared_ptr<VLFamilyHomeOpusTableViewCell>
    row(const std::shared_ptr<VLFamilyHomeOpusTableViewCellDelegate>& holder,
        const std::shared_ptr<OpusInfo>& work) {
        auto cell = std::make_shared<VLFamilyHomeOpusTableViewCell>(UITableViewCellStyle::Default,
                                                                    "familyHomeOpusTableViewCellId");
        // The delegate is in place before the work is filled in, since the state of the button
        // depends on its answer.
        cell->setDelegate(holder);
        cell->updateCellWithData(work);
        // The reported height leaves out the recommend line, so 20 points are added for it.
        return show(cell, VLFamilyHomeOpusTableViewCell::heightForHomeOpusWithOpusData(*work) + 20);
    }
    static std::shared_ptr<OpusInfo> work(const std::string& intro, int64_t status = 0) {
        auto w = std::make_shared<OpusInfo>();
        // The work's id and the singer's differ, so a callback that hands over the wrong one is
        // noticed.
        w->kid = 5002;
        w->uid = 10001;
        w->uname = "Lyra";
        w->intro = intro;
        w->status = status;
        return w;
    }
    // One line of the 12-point system font, measured by the text system itself.
    static double lineHeight() {
        // One ideograph in a 1000-point box cannot wrap, so this is the height of exactly one
        // line. Measuring it keeps font metrics out of the expected values.
        NSAttributedString one("该", {{NSFontAttributeName, UIFont::systemFontOfSize(12)}});
        return one.boundingRectWithSize({1000, 1000}, NSStringDrawingUsesLineFragmentOrigin).size.height;
    }
};

TEST_F(FamilyWorksRowTest, theHeightIsTheIntroductionsLinesPlus120) {
    useScreenWidth(320);
    const double line = lineHeight();
    // A font that measured next to nothing would make the comparisons with multiples of a line
    // meaningless.
    ASSERT_GT(line, 10);
    const auto lazy = work("");
    EXPECT_DOUBLE_EQ(VLFamilyHomeOpusTableViewCell::heightForHomeOpusWithOpusData(*lazy), line + 120)
        << "a missing introduction measures the one-line lazy text";
    // 60 ideographs of 12 points fill several lines of the 245-point bubble.
    std::string long_;
    // At about 12 points each, 20 ideographs fit into 245 points, so 60 take three lines. The
    // bounds of 2.5 and 4.5 lines leave room for a fourth if the glyphs run wider.
    for (int i = 0; i < 60; ++i)
        long_ += "歌";
    const double lines = VLFamilyHomeOpusTableViewCell::heightForHomeOpusWithOpusData(*work(long_)) - 120;
    EXPECT_GT(lines, 2.5 * line);
    EXPECT_LT(lines, 4.5 * line);

    // The row lays out to the height it reported: the bubble and the separator follow the text.
    auto holder = std::make_shared<WorksHolder>(true);
    auto cell = row(holder, work(long_));
    // The bubble is 10 points higher than the text it holds.
    EXPECT_DOUBLE_EQ(cell->introLabelBgView()->frame().size.height, lines + 10);
    EXPECT_DOUBLE_EQ(cell->introLabel()->frame().size.height, lines);
    EXPECT_DOUBLE_EQ(cell->introLabel()->frame().size.width, 245);
    // The row is shown at lines + 120 + 20 points, so the separator lies at its very bottom.
    EXPECT_NEAR(cell->separatorLineView()->frame().origin.y, lines + 140, 1e-3)
        << "20 more for the recommend line";
}

TEST_F(FamilyWorksRowTest, theRecommendButtonFollowsTheViewersRightAndTheWorksStatus) {
    // The right decides whether the button is shown, and the status only whether a shown one can
    // be pressed. The last two cases have no recording holder: the delegate's default answer and a
    // missing delegate both count as no right.
    const struct {
        std::shared_ptr<VLFamilyHomeOpusTableViewCellDelegate> holder;
        int64_t status;
        bool shown;
        bool enabled;
        const char* title;
    } cases[] = {
        {std::make_shared<WorksHolder>(true), 0, true, true, "管理"},
        {std::make_shared<WorksHolder>(true), 1, true, false, "已推荐"},
        {std::make_shared<WorksHolder>(false), 0, false, true, nullptr},
        {std::make_shared<WorksHolder>(false), 1, false, true, nullptr},
        {std::make_shared<VLFamilyHomeOpusTableViewCellDelegate>(), 0, false, true, nullptr},
        {nullptr, 1, false, true, nullptr},
    };
    for (const auto& c : cases) {
        auto cell = row(c.holder, work("简介", c.status));
        const std::string which = "status " + std::to_string(c.status);
        EXPECT_EQ(!cell->manageButton()->isHidden(), c.shown) << which;
        // Hidden cases carry a null title, so they must leave before the title is compared.
        if (!c.shown)
            continue;
        EXPECT_EQ(cell->manageButton()->isEnabled(), c.enabled) << which;
        EXPECT_EQ(cell->manageButton()->currentTitle(), c.title) << which;
        cell->removeFromSuperview();
    }
}

TEST_F(FamilyWorksRowTest, aRecommendedWorksButtonNoLongerReacts) {
    auto holder = std::make_shared<WorksHolder>(true);
    auto w = work("简介", 0);
    auto cell = row(holder, w);
    tap(*cell->manageButton());
    // This first tap proves that touches reach the button. Only then does the unchanged count at
    // the end mean that the disabled button ignored the second one.
    ASSERT_EQ(holder->manages, (std::vector<int64_t>{5002}));
    // The same work object changes and is filled in again, so the button must follow the status at
    // each filling, not just the first.
    w->status = 1;
    cell->updateCellWithData(w);
    EXPECT_EQ(cell->manageButton()->currentTitle(), "已推荐");
    EXPECT_EQ(cell->manageButton()->titleColorForState(UIControlStateDisabled),
              VLColorConfig::colorWithLightGray());
    tap(*cell->manageButton());
    EXPECT_EQ(holder->manages.size(), 1u);
}

class FamilyWorksRowFromServiceTest : public FamilyWorksRowTest {
protected:
    // Switches the fixture from scripted replies to the running service, which the seeded works
    // come from.
    bool usesStandIn() const override { return true; }
};

TEST_F(FamilyWorksRowFromServiceTest, aSeededWorkFillsTheRowAndReportsItsTaps) {
    auto works = fetchWorks(kStarRiver);
    ASSERT_FALSE(works.empty());
    auto w = works.front();
    auto holder = std::make_shared<WorksHolder>(false);
    auto cell = row(holder, w);
    // The singer's name is optional in the model; a missing one is expected as an empty label.
    EXPECT_EQ(cell->nameLabel()->text(), w->uname.value_or(""));
    EXPECT_EQ(cell->timeLabel()->text(), TimeAgoString(w->tm));
    EXPECT_EQ(cell->introLabel()->text(), VLFamilyHomeOpusTableViewCell::introText(*w));
    // The counts are the work's own rows at the stand-in, and its pictures whole addresses there.
    devservice::CommunityStore store(service().state());
    const std::string wid = std::to_string(w->kid);
    // Each count is compared with the rows stored for this work, so a count taken from the wrong
    // field fails as soon as the numbers differ.
    EXPECT_EQ(w->playCnt, store.count("SELECT COUNT(*) FROM plays WHERE wid = ?", {wid}));
    EXPECT_EQ(w->giftCnt, store.count("SELECT COUNT(*) FROM gifts WHERE wid = ?", {wid}));
    EXPECT_EQ(w->commCnt, store.count("SELECT COUNT(*) FROM comments WHERE wid = ?", {wid}));
    EXPECT_EQ(w->transCnt, store.count("SELECT COUNT(*) FROM shares WHERE wid = ?", {wid}));
    // At least one count must be above zero, or a reply with all counts missing could pass.
    EXPECT_GT(w->playCnt, 0);
    EXPECT_TRUE(w->userpic.value_or("").starts_with(service().baseUrl("image") + "/")) << w->userpic.value_or("");

    tap(*cell->nameLabel());
    tap(*cell->userHeadImageView());
    tap(*cell->opusView());
    // Two entries, because the name and the head picture both report the singer.
    EXPECT_EQ(holder->heads, (std::vector<int64_t>{w->uid, w->uid}))
        << "the name reports the singer, not the work";
    EXPECT_EQ(holder->works, (std::vector<int64_t>{w->kid}));
    // Were the two ids equal, the checks above could not tell the singer from the work.
    EXPECT_NE(w->uid, w->kid);
}

TEST_F(FamilyWorksRowTest, aMissingIntroductionShowsTheLazyText) {
    auto cell = row(nullptr, work(""));
    EXPECT_EQ(cell->introLabel()->text(), "该用户很懒，什么都没有留下");
    auto none = work("");
    // An unset introduction is a different state from an empty one, and both must end in the same
    // text.
    none->intro.reset();
    cell->updateCellWithData(none);
    EXPECT_EQ(cell->introLabel()->text(), "该用户很懒，什么都没有留下");
    // Data of another type must be survived too, with the lazy text still standing.
    cell->updateCellWithData(std::string("not a work"));
    EXPECT_EQ(cell->introLabel()->text(), "该用户很懒，什么都没有留下");
}

} // namespace
