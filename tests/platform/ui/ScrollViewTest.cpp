/*
 * Drives a scroll view with simulated touches and simulated time, then checks where the content
 * offset lands, which delegate calls were made and what colour is on screen. The fixture puts
 * content five times as tall as the view into the window, with a red strip over a blue one. The
 * logging delegate turns callbacks into one line of text, so a whole gesture can be compared with
 * a single string. Time moves only where a test waits or advances, and checks made before and
 * after such a step tell a moving offset from a settled one.
 */
#include "UiTest.h"

#include "platform/ui/UIScrollView.h"

#include <string>

namespace {

// Records the delegate calls by name, each once in a row.
class ScrollLog : public UIScrollViewDelegate {
public:
    void scrollViewDidScroll(UIScrollView&) override { add("scroll"); }
    void scrollViewWillBeginDragging(UIScrollView&) override { add("begin"); }
    void scrollViewDidEndDragging(UIScrollView&, bool decelerate) override {
        add(decelerate ? "end-drag(decelerate)" : "end-drag");
    }
    void scrollViewDidEndDecelerating(UIScrollView&) override { add("end-decelerating"); }
    void scrollViewDidEndScrollingAnimation(UIScrollView&) override { add("end-animation"); }
    void add(const std::string& name) {
        // A drag reports many scroll calls in a row. Dropping repeats of the previous name keeps
        // the expected text independent of how many there were.
        if (last != name)
            text += name + " ";
        last = name;
    }
    std::string text;
    std::string last;
};

class ScrollViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        scroll = std::make_shared<UIScrollView>(CGRectMake(0, 0, 300, 400));
        scroll->setContentSize(CGSizeMake(300, 2000));
        scroll->addSubview(coloredView(CGRectMake(0, 0, 300, 100), UIColor::redColor()));
        scroll->addSubview(coloredView(CGRectMake(0, 100, 300, 100), UIColor::blueColor()));
        window->addSubview(scroll);
        log = std::make_shared<ScrollLog>();
        scroll->setDelegate(log);
    }
    std::shared_ptr<UIScrollView> scroll;
    std::shared_ptr<ScrollLog> log;
};

TEST_F(ScrollViewTest, panFollowsFingerAndDelegateCallsComeInOrder) {
    platform::TouchDriver driver(host);
    driver.down({150, 300});
    driver.move({150, 280});
    driver.move({150, 250});
    double afterFirst = scroll->contentOffset().y;
    driver.move({150, 200});
    // Once the pan is recognised the content moves exactly as far as the finger.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y - afterFirst, 50);
    // Blue covers content from 100 to 200, so seeing it 10 points down the view needs an offset of
    // at least 90.
    expectColor(at(150, 10), kBlue);
    // Holding still before lifting is what makes this drag end without deceleration. The quick pan
    // further down has no such hold and does coast.
    driver.wait(0.5);
    driver.up({150, 200});
    EXPECT_EQ(log->text, "begin scroll end-drag ");
    EXPECT_FALSE(scroll->isDecelerating());

    log->text.clear();
    log->last.clear();
    driver.pan({150, 350}, {150, 150}, 0.1, 5);
    EXPECT_TRUE(scroll->isDecelerating());
    double released = scroll->contentOffset().y;
    driver.wait(5);
    EXPECT_GT(scroll->contentOffset().y, released);
    EXPECT_EQ(log->text, "begin scroll end-drag(decelerate) scroll end-decelerating ");
}

TEST_F(ScrollViewTest, edgesBounceBackAndPagingSnapsToNearerPage) {
    platform::TouchDriver driver(host);
    driver.pan({150, 100}, {150, 300}, 1, 10);
    EXPECT_LT(scroll->contentOffset().y, 0);
    driver.wait(2);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);

    scroll->setBounces(false);
    driver.pan({150, 100}, {150, 300}, 1, 10);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);

    scroll->setPagingEnabled(true);
    struct Case {
        double dragBy;
        double page;
    };
    // Slow drags, so the nearer page wins.
    const Case cases[] = {{150, 0}, {250, 400}};
    for (auto& c : cases) {
        // Starts each case from the first page, so the result depends on this drag alone.
        scroll->setContentOffset(CGPointZero);
        driver.down({150, 380});
        driver.move({150, 370});
        // Pages are as tall as the view, 400 points, so halfway is 200. A drag of 150 falls short
        // and returns to 0, while one of 250 passes it and settles at 400.
        driver.move({150, 380 - c.dragBy});
        driver.wait(0.5);
        driver.up({150, 380 - c.dragBy});
        driver.wait(1);
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y, c.page) << c.dragBy;
    }
}

TEST_F(ScrollViewTest, animatedOffsetsScrollToTopAndInsets) {
    scroll->setContentOffset(CGPointMake(0, 400), true);
    // An animated change leaves the offset where it was until time advances.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    advance(0.1);
    double midway = scroll->contentOffset().y;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 400);
    advance(0.5);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 400);
    EXPECT_NE(log->text.find("end-animation"), std::string::npos);

    EXPECT_TRUE(scroll->scrollToTop());
    advance(1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    scroll->setScrollsToTop(false);
    // The content is moved off the top first, so the refusal below comes from the flag.
    scroll->setContentOffset(CGPointMake(0, 100));
    EXPECT_FALSE(scroll->scrollToTop());

    // Insets widen the range: the minimum becomes -64, and the maximum is 2000 - 400 + 50 = 1650.
    scroll->setContentInset(UIEdgeInsetsMake(64, 0, 50, 0));
    EXPECT_DOUBLE_EQ(scroll->minimumOffset().y, -64);
    EXPECT_DOUBLE_EQ(scroll->maximumOffset().y, 1650);
    scroll->scrollRectToVisible(CGRectMake(0, 1900, 10, 100), false);
    // The rectangle ends at 2000, so bringing its bottom edge to the view's bottom takes 2000 -
    // 400 = 1600. The bottom inset is not added.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 1600);
}

} // namespace
