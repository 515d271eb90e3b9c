/*
 * Tests the filter strip by itself in a test window: its layout, the highlight, and what the
 * delegate hears. The strip is 320 wide and its content 435, so the fixture scrolls before it
 * taps. Buttons and labels are numbered from 1 while the delegate gets an index from 0, and the
 * tests check both sides of that difference.
 */
#include "platform/ui/UiTest.h"

#include "base/VLColorConfig.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/sing/VLFilterView.h"

#include <vector>

namespace {

class PickedFilters : public VLFilterViewDelegate {
public:
    void didSelectModelButtonIndex(int index) override { picked.push_back(index); }
    std::vector<int> picked;
};

class VLFilterViewTest : public UiTest {
protected:
    std::shared_ptr<VLFilterView> picker() {
        auto view = std::make_shared<VLFilterView>(CGRectMake(0, 300, 320, 110));
        window->addSubview(view);
        return view;
    }
    // Taps the filter by its name, scrolling the strip so that it shows.
    void tapFilter(VLFilterView& view, int number) {
        // Works out the least scroll that shows the button with 10 points to spare, and never less
        // than 0. Button 5 starts at 85 * 4 + 10 = 350, so the offset is 350 + 75 + 10 - 320 =
        // 115; button 2 would give a negative value and stays at 0.
        const double x = VLFilterView::kButtonPitch * (number - 1) + 10;
        view.setContentOffset({std::max(0.0, x + VLFilterView::kButtonSize + 10 - 320), 0});
        touch.tap(*view.buttonAt(number));
    }
    // The numbers of the highlighted buttons; each must be ringed and named in red alone.
    std::vector<int> highlighted(VLFilterView& view) {
        // Returns a list and not a single number, so that two buttons highlighted at once, or
        // none, show up in the comparison.
        std::vector<int> out;
        for (int n = 1; n <= 5; ++n) {
            const bool ringed = view.buttonAt(n)->layer()->borderWidth() == 3;
            const bool red = view.labelAt(n)->textColor() == VLColorConfig::colorWithSystemHotRed();
            // Ring and red name must agree for each button; a mismatch is reported with its
            // number, and the loop goes on to the rest.
            EXPECT_EQ(ringed, red) << n;
            if (!red) {
                EXPECT_EQ(view.labelAt(n)->textColor(), UIColor::whiteColor()) << n;
            }
            if (ringed)
                out.push_back(n);
        }
        return out;
    }

    platform::TouchDriver touch{host};
};

TEST_F(VLFilterViewTest, aNewPickerShowsTheFiveFiltersWithTheFirstChosen) {
    auto view = picker();
    EXPECT_EQ(view->titleArray(), (std::vector<std::string>{"原图", "唯美", "怀旧", "蓝调", "黑白"}));
    EXPECT_EQ(view->oldSelect(), 1);
    EXPECT_EQ(highlighted(*view), std::vector<int>{1});
    EXPECT_EQ(view->labelAt(1)->text(), "原图");
    EXPECT_EQ(view->buttonAt(5)->frame(), CGRectMake(350, 5, 75, 75));
    EXPECT_EQ(view->labelAt(5)->frame(), CGRectMake(350, 85, 75, 20));
    EXPECT_EQ(view->contentSize(), CGSizeMake(435, 110));
    EXPECT_FALSE(view->showsHorizontalScrollIndicator());
}

TEST_F(VLFilterViewTest, aTapMovesTheHighlightAndTellsTheIndexEveryTime) {
    auto view = picker();
    auto delegate = std::make_shared<PickedFilters>();
    view->setFilterDelegate(delegate);
    tapFilter(*view, 5);
    // The second tap hits the filter already chosen: the highlight stays, yet the delegate is told
    // again, hence 4 twice.
    tapFilter(*view, 5);
    EXPECT_EQ(delegate->picked, (std::vector<int>{4, 4}));
    EXPECT_EQ(highlighted(*view), std::vector<int>{5});
    EXPECT_EQ(view->oldSelect(), 5);
    tapFilter(*view, 2);
    EXPECT_EQ(delegate->picked, (std::vector<int>{4, 4, 1}));
    EXPECT_EQ(highlighted(*view), std::vector<int>{2});
}

TEST_F(VLFilterViewTest, withoutADelegateTheHighlightStillMoves) {
    auto view = picker();
    tapFilter(*view, 3);
    EXPECT_EQ(highlighted(*view), std::vector<int>{3});
    // A delegate gone meanwhile is the same as none.
    {
        // The only strong reference ends with this block, so the view is left with a delegate that
        // no longer exists when the next tap comes.
        auto gone = std::make_shared<PickedFilters>();
        view->setFilterDelegate(gone);
    }
    tapFilter(*view, 4);
    EXPECT_EQ(highlighted(*view), std::vector<int>{4});
}

} // namespace
