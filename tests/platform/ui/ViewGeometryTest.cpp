/*
 * Pins down the geometry rules of UIView with worked numbers: how frame, bounds, center, transform
 * and anchor point determine one another, and how points and rectangles pass between coordinate
 * systems. Further tests cover how a child shares its parent's resize, when layout passes run, and
 * which hooks fire as a view joins or leaves a tree. The table-driven tests build fresh views for
 * each case, so no case inherits another's changes. Tests that need a live tree attach their views
 * to the fixture's window, and the layout test steps time with advance() to let pending layout
 * run.
 */
#include "UiTest.h"

#include <cmath>

namespace {

class ViewGeometryTest : public UiTest {};

// The tolerance is needed because a rotation by M_PI / 2 has a cosine that is tiny but not exactly
// zero, so exact comparison could fail.
void expectPoint(CGPoint a, CGPoint b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

void expectRect(CGRect a, CGRect b) {
    EXPECT_NEAR(a.origin.x, b.origin.x, 1e-9);
    EXPECT_NEAR(a.origin.y, b.origin.y, 1e-9);
    EXPECT_NEAR(a.size.width, b.size.width, 1e-9);
    EXPECT_NEAR(a.size.height, b.size.height, 1e-9);
}

TEST_F(ViewGeometryTest, frameBoundsCenterTransformAndAnchorAgree) {
    struct Case {
        const char* name;
        std::function<void(UIView&)> change;
        CGRect frame;
        CGRect bounds;
        CGPoint center;
    };
    // Each case starts from frame (10, 20, 100, 50), whose center is (60, 45), and lists all three
    // values afterwards, so a change that disturbs a value it should leave alone is caught too.
    // Scaling by 2, for example, doubles the size about the center: 60 - 100 = -40 and 45 - 50 =
    // -5.
    const Case cases[] = {
        {"frame",
         [](UIView& v) { v.setFrame(CGRectMake(10, 20, 100, 50)); },
         CGRectMake(10, 20, 100, 50),
         CGRectMake(0, 0, 100, 50),
         {60, 45}},
        {"center",
         [](UIView& v) {
             v.setCenter({0, 0});
         },
         CGRectMake(-50, -25, 100, 50),
         CGRectMake(0, 0, 100, 50),
         {0, 0}},
        {"bounds size keeps the center",
         [](UIView& v) { v.setBounds(CGRectMake(0, 0, 20, 10)); },
         CGRectMake(50, 40, 20, 10),
         CGRectMake(0, 0, 20, 10),
         {60, 45}},
        {"bounds origin moves content, not the frame",
         [](UIView& v) { v.setBounds(CGRectMake(5, 5, 100, 50)); },
         CGRectMake(10, 20, 100, 50),
         CGRectMake(5, 5, 100, 50),
         {60, 45}},
        {"scale keeps center and bounds, grows the frame",
         [](UIView& v) { v.setTransform(CGAffineTransformMakeScale(2, 2)); },
         CGRectMake(-40, -5, 200, 100),
         CGRectMake(0, 0, 100, 50),
         {60, 45}},
        {"anchor at the top left",
         [](UIView& v) {
             // The center stays at (60, 45) but now marks the top left corner instead of the
             // middle, so the frame's origin lands there.
             v.layer()->setAnchorPoint({0, 0});
         },
         CGRectMake(60, 45, 100, 50),
         CGRectMake(0, 0, 100, 50),
         {60, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = std::make_shared<UIView>(CGRectMake(10, 20, 100, 50));
        c.change(*view);
        expectRect(view->frame(), c.frame);
        expectRect(view->bounds(), c.bounds);
        expectPoint(view->center(), c.center);
    }
}

TEST_F(ViewGeometryTest, convertPointPassesThroughRotatedAndScaledAncestors) {
    auto outer = std::make_shared<UIView>(CGRectMake(100, 100, 200, 200));
    auto middle = std::make_shared<UIView>(CGRectMake(50, 50, 100, 100));
    auto inner = std::make_shared<UIView>(CGRectMake(10, 10, 20, 20));
    window->addSubview(outer);
    outer->addSubview(middle);
    middle->addSubview(inner);
    outer->setTransform(CGAffineTransformMakeRotation(M_PI / 2)); // about its center (200, 200)
    middle->setTransform(CGAffineTransformMakeScale(2, 2));       // about its center (100, 100) in outer
    // inner's origin: (10, 10) in middle -> offset (-40, -40) from middle's center, doubled -> (20, 20)
    // in outer; offset (-80, -80) from outer's center, turned a quarter -> (80, -80) -> (280, 120).
    CGPoint inWindow = inner->convertPointToView({0, 0}, window.get());
    expectPoint(inWindow, {280, 120});
    expectPoint(inner->convertPointFromView(inWindow, window.get()), {0, 0});
    expectPoint(window->convertPointToView({280, 120}, inner.get()), {0, 0});
    // One level up, only inner's own position counts; the transforms of middle and outer must not
    // enter.
    expectPoint(inner->convertPointToView({0, 0}, middle.get()), {10, 10});
    // The result is the upright box around the turned square. Inner's corner (0, 0) lands on (280,
    // 120) and its corner (20, 20) on (240, 160), so the box starts at (240, 120) and its side is
    // doubled to 40.
    CGRect r = inner->convertRectToView(inner->bounds(), window.get());
    expectRect(r, CGRectMake(240, 120, 40, 40));
}

TEST_F(ViewGeometryTest, autoresizingSharesTheChangeAmongFlexibleParts) {
    struct Case {
        const char* name;
        unsigned mask;
        CGRect after;
    };
    // The parent gains 100 in width and 50 in height. Flexible parts on an axis split the gain in
    // proportion to their old sizes: top 10 and height 30 take 12.5 and 37.5 of the 50. A flexible
    // bottom margin takes it all, leaving the frame as it was.
    const Case cases[] = {
        {"none", UIViewAutoresizingNone, CGRectMake(10, 10, 80, 30)},
        {"width", UIViewAutoresizingFlexibleWidth, CGRectMake(10, 10, 180, 30)},
        {"left margin", UIViewAutoresizingFlexibleLeftMargin, CGRectMake(110, 10, 80, 30)},
        {"both margins", UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin,
         CGRectMake(60, 10, 80, 30)},
        {"height and top", UIViewAutoresizingFlexibleHeight | UIViewAutoresizingFlexibleTopMargin,
         CGRectMake(10, 10 + 50.0 * 10 / 40, 80, 30 + 50.0 * 30 / 40)},
        {"bottom margin", UIViewAutoresizingFlexibleBottomMargin, CGRectMake(10, 10, 80, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 100, 50));
        auto child = std::make_shared<UIView>(CGRectMake(10, 10, 80, 30));
        child->setAutoresizingMask(c.mask);
        // The child has to be attached before the parent is resized, since the resize is what
        // adjusts it.
        parent->addSubview(child);
        parent->setFrame(CGRectMake(0, 0, 200, 100));
        expectRect(child->frame(), c.after);
    }
}

class LayoutCounter : public UIView {
public:
    using UIView::UIView;
    void layoutSubviews() override { ++layouts; }
    int layouts = 0;
};

TEST_F(ViewGeometryTest, oneLayoutPassPerBatchOfChanges) {
    auto view = std::make_shared<LayoutCounter>(CGRectMake(0, 0, 100, 100));
    window->addSubview(view);
    // Joining the window leaves one layout pass due, which runs here and sets the baseline of 1.
    advance(0.1);
    EXPECT_EQ(view->layouts, 1);
    view->setFrame(CGRectMake(0, 0, 120, 100));
    view->setNeedsLayout();
    view->addSubview(std::make_shared<UIView>());
    view->setBounds(CGRectMake(0, 0, 130, 90));
    EXPECT_EQ(view->layouts, 1); // nothing until the frame
    advance(0.1);
    EXPECT_EQ(view->layouts, 2);
    view->setCenter({50, 50}); // moving does not ask for layout
    advance(0.1);
    EXPECT_EQ(view->layouts, 2);
    view->setNeedsLayout();
    // Runs the pending pass at once, without advancing time; the second call finds nothing pending
    // and adds no pass.
    view->layoutIfNeeded();
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 3);
}

TEST_F(ViewGeometryTest, tagsAndMoveHooks) {
    struct Hooked : UIView {
        using UIView::UIView;
        // The sign is read from the state at the time of the call, so the string records both the
        // order of the hooks and whether the link was already set or cleared.
        void didMoveToWindow() override { events += window() ? "+window " : "-window "; }
        void didMoveToSuperview() override { events += superview() ? "+super " : "-super "; }
        std::string events;
    };
    auto parent = std::make_shared<UIView>();
    auto child = std::make_shared<Hooked>();
    child->setTag(7);
    parent->addSubview(child);
    EXPECT_EQ(parent->viewWithTag(7), child);
    EXPECT_EQ(parent->viewWithTag(8), nullptr);
    window->addSubview(parent);
    // The child loses its window but keeps its superview, so only "-window " is added; the next
    // removal adds only "-super ".
    parent->removeFromSuperview();
    child->removeFromSuperview();
    EXPECT_EQ(child->events, "+super +window -window -super ");
}

} // namespace
