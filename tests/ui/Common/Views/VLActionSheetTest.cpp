/*
 * Drives a sheet of icon buttons through its life: filling, sliding in, a choice or a cancel, and
 * going away. Most tests get a settled sheet from shownSheet, tap it with the touch driver, and
 * then advance the clock so that the closing animation can end before they look at the superview.
 * Small delegate classes record what was chosen, ignore it, or open an alert from inside the tap.
 * Other tests read rendered pixels and presentation layers, and one covers the system sheet's user
 * data.
 */
#include "platform/ui/UiTest.h"

#include "ui/Common/Views/VLActionSheet.h"
#include "ui/Common/Views/VLActionSheetCell.h"
#include "ui/Common/Views/VLActionSheetEx.h"

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIToolbar.h"

#include <algorithm>
#include <limits>

namespace {

const std::vector<std::string> kIcons = {"close_ad",          "close_X",    "emoji_1",     "defaultImage",
                                         "pictureBackground", "faceDelete", "faceDelete_H"};
const std::vector<std::string> kTitles = {"微信", "朋友圈", "QQ", "QQ空间", "微博", "复制链接", "举报"};

// Takes part in both interfaces: the sheet is handed a VLActionSheetDelegate, while the choice
// itself arrives through VLActionSheetItemDelegate.
class Chooser : public VLActionSheetDelegate, public VLActionSheetItemDelegate {
public:
    void didSelectItem(VLActionSheet&, long index) override { chosen.push_back(index); }
    std::vector<long> chosen;
};

// Has the delegate interface without the item one, so there is no didSelectItem for the sheet to
// reach.
class Bystander : public VLActionSheetDelegate {};

// A choice that asks something before it acts, from inside the tap.
class AskingChooser : public VLActionSheetDelegate, public VLActionSheetItemDelegate {
public:
    void didSelectItem(VLActionSheet&, long) override {
        alert = std::make_shared<UIAlertView>("提示", "您还未安装微信", std::weak_ptr<UIAlertViewDelegate>(), "确定");
        alert->show();
    }
    // Held here so that the test can still examine the alert after the tap that made it has
    // returned.
    std::shared_ptr<UIAlertView> alert;
};

// The default screen: 375 × 667 points at scale 2.
class VLActionSheetTest : public UiTest {
protected:
    std::shared_ptr<VLActionSheet> shownSheet(std::vector<std::string> icons = kIcons,
                                              std::vector<std::string> titles = kTitles) {
        // The odd frame is deliberate: the layout test expects the sheet to fill the window
        // whatever it was given. The 3 is the number of columns.
        auto sheet = std::make_shared<VLActionSheet>(CGRectMake(1, 2, 3, 4), 3);
        sheet->setContentWithImageArray(icons, titles);
        sheet->showInView(window);
        // One second outlasts both the slide of 0.5 and the dimming that follows it for 0.2, so
        // callers get a sheet at rest.
        advance(1);
        return sheet;
    }

    static std::vector<std::shared_ptr<VLActionSheetCell>> cells(const VLActionSheet& sheet) {
        std::vector<std::shared_ptr<VLActionSheetCell>> found;
        // Cells come back in subview order, which the tests use as item order; subviews of other
        // types are passed over.
        for (const auto& view : sheet.scrollView()->subviews())
            if (auto cell = std::dynamic_pointer_cast<VLActionSheetCell>(view))
                found.push_back(cell);
        return found;
    }

    platform::TouchDriver touch{host};
};

TEST_F(VLActionSheetTest, laysOutThePanelTheCancelButtonAndRowsOfThree) {
    auto sheet = shownSheet();
    EXPECT_EQ(sheet->frame(), CGRectMake(0, 0, 375, 667)) << "the given frame is ignored";
    // Seven items in threes need three rows of 100 points, so the panel is 300 high. It runs from
    // 307 to 607, a gap of 10 leads to the button at 617, and the button ends at 657, 10 above the
    // screen's bottom.
    EXPECT_EQ(sheet->scrollView()->frame(), CGRectMake(10, 307, 355, 300));
    EXPECT_EQ(sheet->scrollViewBgView()->frame(), sheet->scrollView()->frame());
    EXPECT_EQ(sheet->cancelButton()->frame(), CGRectMake(10, 617, 355, 40));
    EXPECT_EQ(sheet->cancelButton()->titleForState(UIControlStateNormal), "取消");

    auto items = cells(*sheet);
    ASSERT_EQ(items.size(), 7u);
    const double w3 = 355.0 / 3;
    for (size_t k = 0; k < items.size(); ++k) {
        SCOPED_TRACE(k);
        // Thirds of 355 points are no exact doubles: the column is w3 × k however it was summed.
        const CGRect frame = items[k]->frame();
        EXPECT_NEAR(frame.origin.x, w3 * static_cast<double>(k % 3), 1e-9);
        EXPECT_EQ(frame.origin.y, 100.0 * static_cast<double>(k / 3));
        EXPECT_NEAR(frame.size.width, w3, 1e-9);
        EXPECT_EQ(frame.size.height, 100);
        EXPECT_EQ(items[k]->iconBtnView()->tag(), static_cast<long>(k));
        EXPECT_EQ(items[k]->titleLabel()->text(), kTitles[k]);
        EXPECT_TRUE(items[k]->iconBtnView()->imageForState(UIControlStateNormal));
        EXPECT_EQ(items[k]->iconBtnView()->frame(), CGRectMake((w3 - 57) / 2, (100 - 77) / 2.0, 57, 57));
    }
    EXPECT_EQ(items[6]->frame().origin, CGPointMake(0, 200)) << "the seventh starts the third row";
}

TEST_F(VLActionSheetTest, unequalListsMakeNoItemBeyondEitherList) {
    struct Case {
        size_t icons, titles, cells;
    };
    // Cells are what is counted, and there can be more of them than entries in the shorter list: 5
    // icons with 7 titles give 6, and 7 icons without titles give 3. Without icons there are none.
    for (const Case c : {Case{5, 7, 6}, Case{7, 2, 4}, Case{0, 7, 0}, Case{7, 0, 3}}) {
        SCOPED_TRACE(testing::Message() << c.icons << " icons, " << c.titles << " titles");
        auto sheet = std::make_shared<VLActionSheet>(CGRectZero, 3);
        // The counts index into the two shared lists of seven, so a new case must not ask for more
        // than seven of either.
        sheet->setContentWithImageArray({kIcons.begin(), kIcons.begin() + static_cast<long>(c.icons)},
                                        {kTitles.begin(), kTitles.begin() + static_cast<long>(c.titles)});
        EXPECT_EQ(cells(*sheet).size(), c.cells);
    }
}

TEST_F(VLActionSheetTest, anItemGoesToADelegateThatTakesItAndClosesTheSheet) {
    auto chooser = std::make_shared<Chooser>();
    auto sheet = shownSheet();
    sheet->setDelegate(chooser);
    touch.tap(*cells(*sheet)[4]->iconBtnView());
    // Checked before the clock moves: the delegate hears of the choice during the tap, not after
    // the sheet has slid away.
    EXPECT_EQ(chooser->chosen, std::vector<long>{4});
    advance(1);
    EXPECT_FALSE(sheet->superview());

    auto bystander = std::make_shared<Bystander>();
    auto open = shownSheet();
    open->setDelegate(bystander);
    touch.tap(*cells(*open)[1]->iconBtnView());
    advance(1);
    EXPECT_EQ(open->superview(), window) << "a delegate that takes no item leaves the sheet open";
}

// An alert opened by the choice takes over while the sheet slides away; once
// both are gone nothing of them is held (the run's leak check sees to that).
TEST_F(VLActionSheetTest, anAlertOpenedByTheChoiceShowsAndBothGoAway) {
    auto chooser = std::make_shared<AskingChooser>();
    // A weak pointer watches the sheet without keeping it alive. The inner block drops the test's
    // own reference, so the later expiry shows that neither the window, the animation nor the
    // alert still holds it.
    std::weak_ptr<VLActionSheet> weakSheet;
    {
        auto sheet = shownSheet();
        sheet->setDelegate(chooser);
        weakSheet = sheet;
        touch.tap(*cells(*sheet)[0]->iconBtnView());
    }
    ASSERT_TRUE(chooser->alert);
    EXPECT_TRUE(chooser->alert->isVisible());
    advance(1);
    EXPECT_TRUE(weakSheet.expired()) << "the sheet slid away and was let go";
    // Index 0 is the alert's one button. Its tap must still work after the sheet that led to it is
    // gone.
    touch.tap(*chooser->alert->buttonAtIndex(0));
    advance(1);
    EXPECT_FALSE(chooser->alert->isVisible());
    EXPECT_EQ(platform::AlertStack::shared().count(), 0u);
}

TEST_F(VLActionSheetTest, cancelOrATapOutsideTheButtonsClosesWithoutAChoice) {
    auto chooser = std::make_shared<Chooser>();
    for (bool viaCancel : {true, false}) {
        auto sheet = shownSheet();
        sheet->setDelegate(chooser);
        // The point (187, 100) lies well above the panel, which begins at y 307, so it meets only
        // the dimmed area. Both rounds share one chooser, and the final check therefore covers
        // both ways out.
        if (viaCancel)
            touch.tap(*sheet->cancelButton());
        else
            touch.tap(CGPointMake(187, 100));
        advance(1);
        EXPECT_FALSE(sheet->superview()) << viaCancel;
    }
    EXPECT_TRUE(chooser->chosen.empty());
}

TEST_F(VLActionSheetTest, aHintGrowsThePanelUpwardsAndItsRemovalGivesTheRoomBack) {
    auto sheet = shownSheet();
    const CGRect before = sheet->scrollView()->frame();
    const std::string text = "分享成功后可获得金币奖励";
    NSAttributedString measured(text, {{NSFontAttributeName, UIFont::systemFontOfSize(13)}});
    // The text is measured here with the 13-point font instead of using a fixed height, so the
    // expected frames follow the platform's font metrics.
    const double t = measured
                         .boundingRectWithSize({375, std::numeric_limits<double>::max()},
                                               NSStringDrawingUsesLineFragmentOrigin)
                         .size.height;
    sheet->setHintText(text);
    const CGRect grown = sheet->scrollView()->frame();
    // The bottom edge stays at 607 while the top moves up by the hint and a gap of 5. With t at
    // 16, for instance, y would be 286 and the height 321.
    EXPECT_EQ(grown, CGRectMake(10, 307 - (t + 5), 355, 300 + t + 5));
    ASSERT_TRUE(sheet->hintLabel());
    EXPECT_EQ(sheet->hintLabel()->frame(), CGRectMake(0, 300, 355, t));
    EXPECT_EQ(sheet->hintLabel()->text(), text);
    frame();
    EXPECT_EQ(sheet->scrollViewBgView()->frame(), grown) << "the backing follows at the next layout";

    // A second hint replaces the first: were it added on top, the panel would grow again by its
    // height and the gap.
    sheet->setHintText("再分享一次");
    EXPECT_EQ(sheet->scrollView()->frame(), grown);
    EXPECT_EQ(sheet->hintLabel()->text(), "再分享一次");

    sheet->setHintText("");
    EXPECT_EQ(sheet->scrollView()->frame(), before);
    EXPECT_FALSE(sheet->hintLabel());
}

TEST_F(VLActionSheetTest, slidesInFirstAndThenDimsTheScreen) {
    auto sheet = std::make_shared<VLActionSheet>(CGRectZero, 3);
    sheet->setContentWithImageArray(kIcons, kTitles);
    sheet->showInView(window);
    // The model frame holds its final value as soon as the animation starts, so movement can be
    // seen only in the presentation layer.
    auto presented = [&](const std::shared_ptr<UIView>& view) { return view->layer()->presentationLayer(); };
    EXPECT_EQ(sheet->frame().origin.y, 0);
    // At 0.25 the sheet is on its way, at 0.5 it has arrived with the dimming still at zero, and
    // at 0.7 the dimming is complete.
    advance(0.25);
    EXPECT_GT(presented(sheet)->frame().origin.y, 0);
    advance(0.25);
    EXPECT_NEAR(presented(sheet)->frame().origin.y, 0, 1e-6);
    EXPECT_NEAR(presented(sheet->backgroundView())->opacity(), 0, 1e-6) << "still clear when the sheet is in";
    advance(0.2);
    EXPECT_NEAR(presented(sheet->backgroundView())->opacity(), VLActionSheet::kDimAlpha, 1e-6);
}

// Over a screen of fine dark stripes, as text is: the dimming leaves them
// visible around the sheet, but under the panel and the cancel button they
// melt into one tone and cannot cross the sheet's own titles.
TEST_F(VLActionSheetTest, theScreenUnderThePanelAndTheCancelButtonIsFrosted) {
    for (double x = 0; x < 375; x += 6)
        window->addSubview(coloredView(CGRectMake(x, 0, 3, 667), UIColor::blackColor()));
    auto sheet = shownSheet();
    auto image = frame();
    // Between the lightest and the darkest red along 24 points of a row.
    auto contrastAt = [&](double y) {
        int lo = 255, hi = 0;
        // At scale 2 these 48 pixels are the points from 20 to 44, four whole periods of 6 points,
        // so the span holds both stripe and gap on an unfrosted row.
        for (int px = 40; px < 88; ++px) {
            const int r = image->pixelAt(px, static_cast<int>(y * 2)).r;
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
        return hi - lo;
    };
    EXPECT_GE(contrastAt(300), 90) << "dimmed beside the sheet";
    // The panel starts at 307 and its first row ends at 407, so 402 is 5 points above the row's
    // end.
    EXPECT_LE(contrastAt(402), 6) << "under the panel, below the first row's titles";
    EXPECT_LE(contrastAt(637), 6) << "under the cancel button, left of its title";
}

TEST_F(VLActionSheetTest, theSystemSheetCarriesItsCallersData) {
    VLActionSheetEx sheet("麦序", {}, "取消", "", {"下麦"});
    // any_cast needs the exact stored type. A bare literal would be stored as const char*, and the
    // cast to std::string below would throw std::bad_any_cast.
    sheet.setUserInfo({{"uid", std::string("10001")}, {"order", 3}});
    EXPECT_EQ(std::any_cast<std::string>(sheet.userInfo().at("uid")), "10001");
    EXPECT_EQ(std::any_cast<int>(sheet.userInfo().at("order")), 3);
    EXPECT_EQ(sheet.buttonTitleAtIndex(0), "下麦");
}

} // namespace
