/*
 * Checks the view that shows a name with an optional badge picture after it: what setTitle shows
 * and clears, how the badge is drawn, and when a tap on it opens a family's home screen. The tests
 * get their view from badgeView(), which adds it to the root screen's view, and set its title.
 * They then read the view back, look at the pixels of the rendered frame, or tap the badge and
 * look at the screen on top of the navigation stack.
 */
#include "FamilyRowsFixture.h"

#include "../Common/PixelProbe.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationItem.h"
#include "ui/family/VLFamilyBadgeView.h"
#include "ui/family/VLFamilyHomeViewController.h"

namespace {

class FamilyBadgeViewTest : public FamilyRowsFixture {
protected:
    std::shared_ptr<VLFamilyBadgeView> badgeView() {
        auto view = std::make_shared<VLFamilyBadgeView>(CGRectMake(20, 100, 200, 20));
        view->titleLabel()->setFont(UIFont::systemFontOfSize(12));
        root->view()->addSubview(view);
        return view;
    }
    // Taps the badge picture where a person would, then lets the push run.
    void tapBadge(VLFamilyBadgeView& view) {
        // Layout runs before the tap, so the picture has its frame for the current title when the
        // tap is aimed at it.
        view.layoutIfNeeded();
        tap(*view.imgView());
    }
};

TEST_F(FamilyBadgeViewTest, anEmptyBadgeShowsTheNameAlone) {
    auto view = badgeView();
    view->setTitle("夏夜", "");
    view->layoutIfNeeded();
    EXPECT_EQ(view->titleLabel()->text(), "夏夜");
    EXPECT_FALSE(view->imgView()->image());
    EXPECT_TRUE(view->badgeLabel()->isHidden());
    EXPECT_FALSE(view->badgeView());

    view->setTitle("夏夜", "星河");
    view->layoutIfNeeded();
    ASSERT_TRUE(view->badgeView());
    EXPECT_EQ(view->badgeLabel()->text(), "星河");
    EXPECT_FALSE(view->badgeLabel()->isHidden());
    // The label is compared with the picture's bounds, not its frame: it has to cover the picture
    // from (0, 0) in the picture's own coordinates.
    EXPECT_TRUE(CGRectEqualToRect(view->badgeLabel()->frame(), view->imgView()->bounds()));
    EXPECT_GE(view->imgView()->frame().origin.x, CGRectGetMaxX(view->titleLabel()->frame()))
        << "the badge follows the name";

    // Given to the same view again with no badge, the earlier text goes.
    view->setTitle("夏夜", "");
    view->layoutIfNeeded();
    EXPECT_TRUE(view->badgeLabel()->isHidden());
    EXPECT_FALSE(view->imgView()->image());
    EXPECT_FALSE(view->badgeView());
}

TEST_F(FamilyBadgeViewTest, theBadgeTextIsDrawnWhiteOnTheBadgePicture) {
    auto view = badgeView();
    view->setTitle("夏夜", "星");
    view->layoutIfNeeded();
    // The probe searches a picture of the whole window, so the badge's rectangle is first turned
    // into window coordinates.
    const CGRect badge = view->imgView()->convertRectToView(view->imgView()->bounds(), window.get());
    auto image = frame();
    const auto orange =
        pixel_probe::find(*image, badge, [](RGBA8 p) { return p.r > 200 && p.g < 150 && p.b < 100; });
    // The two colour tests cannot both match one pixel: orange needs green below 150, white needs
    // it above 240.
    const auto white =
        pixel_probe::find(*image, badge, [](RGBA8 p) { return p.r > 240 && p.g > 240 && p.b > 240; });
    EXPECT_GT(orange.count, 50) << "the badge picture";
    EXPECT_GT(white.count, 5) << "the badge text";
}

TEST_F(FamilyBadgeViewTest, onlyAFamilyIdAboveZeroOpensTheFamily) {
    // The views are not removed between rounds. By the end three lie at the same frame, and the
    // one added last is in front and takes the tap.
    for (int64_t id : {0, -3}) {
        auto view = badgeView();
        view->setTitle("夏夜", "星");
        view->setBadgeToFamilyGesture(id);
        EXPECT_FALSE(view->isBadgeTappable()) << id;
        tapBadge(*view);
        EXPECT_EQ(top(), root) << "id " << id << " opens nothing";
    }

    auto view = badgeView();
    view->setTitle("夏夜", "星");
    tapBadge(*view);
    EXPECT_EQ(top(), root) << "a badge never given an id ignores taps";

    view->setBadgeToFamilyGesture(7);
    EXPECT_TRUE(view->isBadgeTappable());
    tapBadge(*view);
    auto home = std::dynamic_pointer_cast<VLFamilyHomeViewController>(top());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->familyId(), 7);
    EXPECT_EQ(home->navItem()->title(), "家族");
}

TEST_F(FamilyBadgeViewTest, aSecondFamilyIdKeepsOneRecogniserAndWins) {
    auto view = badgeView();
    view->setTitle("夏夜", "星");
    view->setBadgeToFamilyGesture(3);
    view->setBadgeToFamilyGesture(9);
    // The tap below would not show a leftover recogniser by itself: the screen for 9 could be on
    // top with one for 3 beneath it. Hence the count.
    EXPECT_EQ(view->imgView()->gestureRecognizers().size(), 1u);
    tapBadge(*view);
    auto home = std::dynamic_pointer_cast<VLFamilyHomeViewController>(top());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->familyId(), 9);
}

} // namespace
