// The guide overlays and the paged introduction, driven by taps and swipes.
#include "platform/ui/ControllerTest.h"

#include "app/Introduction/VLGuideView.h"
#include "app/Introduction/VLIntroductionView.h"
#include "base/VLConfig.h"
#include "base/db/ConfigDBManager.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIPageControl.h"

#include <functional>

namespace {

// The window gets a 375 by 667 screen at scale 2, so the expected frames below can be written as
// plain numbers. The configuration and the database tables are emptied before each test, because
// which hints a guide shows can depend on both.
class IntroductionViewTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        UIScreen::mainScreen().setProfile({{375, 667}, 2});
        window->setFrame(UIScreen::mainScreen().bounds());
        VLConfig::resetForTesting();
        ConfigDBManager::sharedManager()->clearTables();
    }
    void TearDown() override {
        VLConfig::resetForTesting();
        ControllerTest::TearDown();
    }
    // The hint pictures' frames, in the order they were added.
    static std::vector<CGRect> hintFrames(const UIView& guide) {
        std::vector<CGRect> frames;
        for (const auto& view : guide.subviews())
            if (std::dynamic_pointer_cast<UIImageView>(view))
                frames.push_back(view->frame());
        return frames;
    }
    static std::shared_ptr<UIImage> solid(UIColor color) {
        UIGraphicsBeginImageContextWithOptions({10, 10}, true, 1);
        UIGraphicsGetCurrentContext()->setFillColor(color);
        UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, 10, 10));
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image;
    }

    platform::TouchDriver touch;
};

TEST_F(IntroductionViewTest, guidesPlaceTheirHintsAndATapFadesThemAway) {
    const CGRect frame = window->bounds();
    struct Case {
        const char* name;
        std::function<std::shared_ptr<VLGuideView>(CGRect)> make;
        std::vector<CGRect> hints;
    };
    // The two hints on the right end at the screen's edge: 75 + 300 and 215 + 160 both give 375.
    // The first one spans the full width from y 487 to 607.
    const Case cases[] = {
        {"resing", VLGuideView::initResingGuideViewWithFrame, {CGRectMake(0, 667 - 180, 375, 120)}},
        {"barrage", VLGuideView::initBarrageGuideViewWithFrame, {CGRectMake(75, 64, 300, 113)}},
        {"shake", VLGuideView::initShakeGuideViewWithFrame, {CGRectMake(215, 220, 160, 168)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto guide = c.make(frame);
        window->addSubview(guide);
        EXPECT_EQ(hintFrames(*guide), c.hints);
        // Black at 153/255 over the white window.
        expectColor(at(2, 2), {102, 102, 102, 255}, 2);
        // The point lies in the dark area outside the three hint frames, so a tap need not hit the
        // picture. At 0.15 s the fade is about half done with the guide still in the window; by
        // 0.35 s it has been removed.
        touch.tap(CGPointMake(20, 640));
        touch.wait(0.15);
        EXPECT_NEAR(guide->layer()->presentationState().opacity, 0.5, 0.1);
        EXPECT_TRUE(guide->superview());
        touch.wait(0.2);
        EXPECT_FALSE(guide->superview());
    }
}

// The extra hint depends on the configuration and on a stored flag. With barrage off the flag
// stays unset, so the hint is not used up. The first guide made with barrage on adds it and sets
// the flag, and the next guide has only its own picture again.
TEST_F(IntroductionViewTest, popPlayGuideAddsTheBarrageHintOnceWhileBarrageIsOn) {
    const CGRect popPlay = CGRectMake(37.5, 200, 300, 113);
    const CGRect barrage = CGRectMake(75, 64, 300, 113);
    auto config = ConfigDBManager::sharedManager();
    VLConfig::parseConfigWithString("kConfigOpenBarrage=NO");
    EXPECT_EQ(hintFrames(*VLGuideView::initPopPlayViewGuideWithFrame(window->bounds())),
              std::vector<CGRect>{popPlay});
    EXPECT_FALSE(config->isShowBarrageTip());

    VLConfig::parseConfigWithString("kConfigOpenBarrage=YES");
    EXPECT_EQ(hintFrames(*VLGuideView::initPopPlayViewGuideWithFrame(window->bounds())),
              (std::vector<CGRect>{barrage, popPlay}));
    EXPECT_TRUE(config->isShowBarrageTip());
    EXPECT_EQ(hintFrames(*VLGuideView::initPopPlayViewGuideWithFrame(window->bounds())),
              std::vector<CGRect>{popPlay});
}

// Notes what the paged introduction tells.
class NotingIntroductionDelegate : public VLIntroductionDelegate {
public:
    // The type tells how the introduction ended: the tests below get 0 after swiping past the last
    // picture and 1 after the skip button.
    void introductionDidFinishWithType(int type) override { finishes.push_back(type); }
    void introductionDidChangeToPanel(const std::shared_ptr<UIImage>& panel, long index) override {
        changes.emplace_back(panel, index);
    }
    std::vector<int> finishes;
    std::vector<std::pair<std::shared_ptr<UIImage>, long>> changes;
};

class PagedIntroductionTest : public IntroductionViewTest {
protected:
    void SetUp() override {
        IntroductionViewTest::SetUp();
        // Three plain colours let one pixel tell which page is shown, and the pointers kept here
        // are compared with the panels handed to the delegate.
        pictures = {solid(UIColor::redColor()), solid(UIColor::greenColor()), solid(UIColor::blueColor())};
        view = VLIntroductionView::initWithFrame(window->bounds(), pictures);
        delegate = std::make_shared<NotingIntroductionDelegate>();
        view->setDelegate(delegate);
        view->showInView(window);
    }
    // A swipe to the left by one page, let to settle.
    void swipeLeft() {
        // The drag covers 240 points, more than half of the 375-point page, and the wait lets the
        // scrolling come to rest before a test reads the index.
        touch.pan(CGPointMake(300, 400), CGPointMake(60, 400), 0.2);
        touch.wait(1.0);
    }
    void swipeRight() {
        touch.pan(CGPointMake(60, 400), CGPointMake(300, 400), 0.2);
        touch.wait(1.0);
    }

    std::vector<std::shared_ptr<UIImage>> pictures;
    std::shared_ptr<VLIntroductionView> view;
    std::shared_ptr<NotingIntroductionDelegate> delegate;
};

TEST_F(PagedIntroductionTest, pagesTellEachNewPanelOnceAndTheEmptyPageFinishes) {
    // Three pictures and one trailing empty page make 4 * 375 = 1500 points, while the page
    // control counts only the pictures.
    EXPECT_EQ(view->contentScrollView()->contentSize().width, 375 * 4);
    EXPECT_EQ(view->pageControl()->frame(), CGRectMake(95, 667 - 60, 185, 36));
    EXPECT_EQ(view->pageControl()->numberOfPages(), 3);
    expectColor(at(187, 300), kRed);
    swipeLeft();
    EXPECT_EQ(view->currentPanelIndex(), 1);
    EXPECT_EQ(view->pageControl()->currentPage(), 1);
    expectColor(at(187, 300), kGreen);
    EXPECT_TRUE(view->skipButton()->isHidden());
    swipeRight();
    swipeLeft();
    swipeLeft();
    // From page 0 the four swipes come to rest on 1, 0, 1 and 2, so returning to a page seen
    // before is told again.
    ASSERT_EQ(delegate->changes.size(), 4u);
    EXPECT_EQ(delegate->changes[0], std::make_pair(pictures[1], 1L));
    EXPECT_EQ(delegate->changes[1], std::make_pair(pictures[0], 0L));
    EXPECT_EQ(delegate->changes[3], std::make_pair(pictures[2], 2L));
    EXPECT_FALSE(view->skipButton()->isHidden());
    EXPECT_EQ(view->skipButton()->center(), CGPointMake(187.5, 576));
    EXPECT_TRUE(delegate->finishes.empty());

    // Dragging on from the last picture fades the view with the distance.
    touch.down(CGPointMake(300, 400));
    touch.move(CGPointMake(250, 400));
    touch.move(CGPointMake(200, 400));
    touch.wait(0.05);
    // The distance past the third page, whose offset is 750. With 100 points travelled the
    // expected alpha is 275 / 375, about 0.73.
    double travelled = view->contentScrollView()->contentOffset().x - 375 * 2;
    EXPECT_GT(travelled, 0);
    EXPECT_NEAR(view->alpha(), (375 - travelled) / 375, 0.02);
    // Released 260 points from where it began, beyond half a page, the drag comes to rest on the
    // empty page. That alone finishes with type 0; the longer wait afterwards is for the fade that
    // removes the view.
    touch.move(CGPointMake(40, 400));
    touch.up(CGPointMake(40, 400));
    touch.wait(0.6);
    EXPECT_EQ(delegate->finishes, std::vector<int>{0});
    touch.wait(1.0);
    EXPECT_FALSE(view->superview());
}

TEST_F(PagedIntroductionTest, skipFinishesAndAnyFadeOutTakesOneSecond) {
    swipeLeft();
    swipeLeft();
    ASSERT_FALSE(view->skipButton()->isHidden());
    frame();
    touch.tap(*view->skipButton());
    EXPECT_EQ(delegate->finishes, std::vector<int>{1});
    touch.wait(0.5);
    EXPECT_NEAR(view->layer()->presentationState().opacity, 0.5, 0.1);
    touch.wait(0.6);
    EXPECT_FALSE(view->superview());

    // The duration given does not change the fade.
    auto other = VLIntroductionView::initWithFrame(window->bounds(), pictures);
    other->showInView(window);
    // Five seconds are asked for, yet the view is still there after 0.9 s and gone after 1.1 s.
    other->hideWithFadeOutDuration(5);
    touch.wait(0.9);
    EXPECT_TRUE(other->superview());
    touch.wait(0.2);
    EXPECT_FALSE(other->superview());

    // Without pictures there is only the empty page: resting there finishes.
    auto empty = VLIntroductionView::initWithFrame(window->bounds());
    // No pictures leave the one empty page, so the width is a single 375, and no skip button is
    // made.
    EXPECT_EQ(empty->contentScrollView()->contentSize().width, 375);
    EXPECT_FALSE(empty->skipButton());
}

} // namespace
