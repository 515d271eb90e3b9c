#include "FamilyRowsFixture.h"

#include "../Common/PixelProbe.h"

#include "base/category/UIImage+Extended.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/family/VLFamilyArchievementTableViewCell.h"

namespace {

using Json = nlohmann::json;

class FamilyAchievementCardTest : public FamilyRowsFixture {
protected:
    // The row height follows the role, and setQc is told the role again, so a test has to pass the
    // same value to both.
    std::shared_ptr<VLFamilyArchievementTableViewCell> card(bool leader) {
        auto cell = std::make_shared<VLFamilyArchievementTableViewCell>(
            UITableViewCellStyle::Default, "familyHomeArchievementTableViewCellId");
        return show(cell, VLFamilyArchievementTableViewCell::heightForCell(leader));
    }
};

TEST(FamilyAchievementProgress, theFillStaysBetweenItsMinimumAndFull) {
    // The fill is (totalleave - leave) / totalleave, held between 0.05 and 1: 30 missing of 120
    // gives 90 / 120 = 0.75, and 117 missing gives 3 / 120 = 0.025, which is raised to 0.05. A
    // total that is absent, zero or negative yields the minimum, so it has to be ruled out before
    // the division.
    const struct {
        Json record;
        double progress;
    } cases[] = {
        {{{"leave", 30}, {"totalleave", 0}}, 0.05},       // no span: the minimum
        {{{"leave", 30}}, 0.05},                          // no total at all
        {{{"leave", 120}, {"totalleave", 120}}, 0.05},    // nothing earned: the minimum, not empty
        {{{"leave", 0}, {"totalleave", 120}}, 1.0},       // the level is reached
        {{{"leave", -40}, {"totalleave", 120}}, 1.0},     // past it
        {{{"leave", 500}, {"totalleave", 120}}, 0.05},    // more missing than the span
        {{{"leave", 30}, {"totalleave", 120}}, 0.75},     // part of the way
        {{{"leave", "30"}, {"totalleave", "120"}}, 0.75}, // the same sent as texts
        {{{"leave", 117}, {"totalleave", 120}}, 0.05},    // 0.025 is raised to the minimum
        {{{"totalleave", -3}}, 0.05},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(VLFamilyArchievementTableViewCell::progressFor(c.record), c.progress)
            << c.record.dump();
}

TEST_F(FamilyAchievementCardTest, theLeadersCardAddsTheDividendPart) {
    EXPECT_EQ(VLFamilyArchievementTableViewCell::heightForCell(true), 250);
    EXPECT_EQ(VLFamilyArchievementTableViewCell::heightForCell(false), 180);

    auto leader = card(true);
    leader->setQc(500, 100, true);
    EXPECT_FALSE(leader->dividendIntroLabel()->isHidden());
    EXPECT_FALSE(leader->qcImageLabel()->isHidden());
    EXPECT_EQ(leader->qcImageLabel()->titleLabel()->text(), "500");
    EXPECT_EQ(leader->shellImageLabel()->titleLabel()->text(), "100");
    EXPECT_EQ(leader->dividendIntroLabel()->text(), "当前家族红利为：");
    EXPECT_LE(CGRectGetMaxY(leader->qcImageLabel()->frame()), leader->bgImageView()->frame().size.height)
        << "the amounts fit in the leader's card";

    auto member = card(false);
    // The amounts are the same as on the leader's card, so the views can only be hidden because of
    // the role and not because there is nothing to show.
    member->setQc(500, 100, false);
    EXPECT_EQ(member->bgImageView()->frame().size.height, 160);
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{
             member->seperatorLineView(), member->dividendIntroLabel(), member->qcImageLabel(),
             member->shellImageLabel()})
        EXPECT_TRUE(view->isHidden()) << "a member's card shows no dividend even with amounts set";
}

TEST_F(FamilyAchievementCardTest, theFiguresAreDrawnInTheCardsRed) {
    auto cell = card(false);
    cell->updateCellWithData(
        Json{{"nick", "部落"}, {"leave", 30}, {"nextnick", "贵族"}, {"totalleave", 120}, {"level", 3}});
    // Frames are read below, so the layout has to run first for the fill to get its width.
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->gradeLabel()->text(), "当前家族等级为 <font color='#f97157'>部落</font>");
    EXPECT_EQ(cell->insuffLabel()->plainText(), "还差 30 公积金即可升级为 贵族");
    EXPECT_EQ(cell->badgeImageView()->image(), imageFromCacheWithName("family_level_3"));
    EXPECT_DOUBLE_EQ(cell->progress(), 0.75);
    EXPECT_NEAR(cell->progressFgView()->frame().size.width, 0.75 * cell->progressBgView()->frame().size.width,
                1e-6);

    // The target is the f97157 of the font tag. Each channel may be off by up to 13, which still
    // accepts pixels slightly blended with the background.
    auto isRed = [](RGBA8 p) {
        return std::abs(p.r - 0xF9) < 14 && std::abs(p.g - 0x71) < 14 && std::abs(p.b - 0x57) < 14;
    };
    auto image = frame();
    for (const auto& line : {cell->gradeLabel(), cell->insuffLabel()}) {
        // The pixels are looked up in the window's image, so the label's own bounds are converted
        // to window coordinates first.
        const CGRect box = line->convertRectToView(line->bounds(), window.get());
        EXPECT_GT(pixel_probe::find(*image, box, isRed).count, 20) << line->text();
    }
}

TEST_F(FamilyAchievementCardTest, outsideTextCannotBreakTheMarkUpAndOtherRecordsChangeNothing) {
    auto cell = card(false);
    // The nick holds tags, including one that would close the label's own font tag, and must come
    // out as literal text. The null nextnick and the absent leave become empty strings, hence the
    // two spaces in a row below.
    cell->updateCellWithData(Json{{"nick", "<b>族</font>"}, {"nextnick", nullptr}});
    EXPECT_EQ(cell->gradeLabel()->plainText(), "当前家族等级为 <b>族</font>");
    EXPECT_EQ(cell->insuffLabel()->plainText(), "还差  公积金即可升级为 ");
    // Neither an array nor a bare string is a record, so the card has to keep what the last object
    // gave it.
    cell->updateCellWithData(Json::array({1, 2}));
    cell->updateCellWithData(std::string("部落"));
    EXPECT_EQ(cell->gradeLabel()->plainText(), "当前家族等级为 <b>族</font>");
}

class FamilyAchievementFromServiceTest : public FamilyAchievementCardTest {
protected:
    bool usesStandIn() const override { return true; }
};

TEST_F(FamilyAchievementFromServiceTest, theSeededFamilysAchievementFillsTheCard) {
    const Json achievement = fetchAchievement(kStarRiver);
    // Json's value() throws on anything but an object, so the test stops here if the fetch brought
    // none.
    ASSERT_TRUE(achievement.is_object());
    auto cell = card(true);
    cell->updateCellWithData(achievement);
    cell->setQc(500, 100, true);
    EXPECT_EQ(cell->gradeLabel()->plainText(), "当前家族等级为 " + achievement.value("nick", std::string()));
    EXPECT_EQ(cell->badgeImageView()->image(),
              imageFromCacheWithName("family_level_" + std::to_string(achievement.value("level", 0))));
    // Expected values are derived from the fetched record, so other seeded figures would not break
    // this test.
    EXPECT_DOUBLE_EQ(cell->progress(), VLFamilyArchievementTableViewCell::progressFor(achievement));
}

} // namespace
