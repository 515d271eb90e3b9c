/*
 * Builds a paged strip of category buttons and keeps the page control in step with it. Scrolling
 * reaches the cell through a small forwarder object, which turns the offset into a page number. A
 * tap travels from the button to the cell and on to its delegate, with the button's tag as the
 * category index. That tag also lets buttonAt() find a button, so the picture table, the positions
 * and the delegate's reading of the index must keep one order.
 */
#include "ui/square/VLClassifyCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIScrollView.h"

#include <cmath>

// The scroll view keeps its delegate weak; the cell owns this forwarder.
class VLClassifyCell::ScrollDelegate : public UIScrollViewDelegate {
public:
    explicit ScrollDelegate(VLClassifyCell& cell) : m_cell(cell) {}
    void scrollViewDidScroll(UIScrollView& scrollView) override { m_cell.scrollViewDidScroll(scrollView); }

private:
    // A plain reference, valid because the forwarder is made and owned by the cell it points to.
    VLClassifyCell& m_cell;
};

const char* VLClassifyCell::imageNameForIndex(int index) {
    static const char* const kImages[kButtonCount] = {"s_popular",   "s_king", "s_hot",    "s_fresh",
                                                      "s_superstar", "s_new",  "s_nearby", "s_friend"};
    // Indexes outside 0 to 7 are caught here, before the table is read.
    return index >= 0 && index < kButtonCount ? kImages[index] : "";
}

VLClassifyCell::VLClassifyCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier), m_scrollDelegate(std::make_shared<ScrollDelegate>(*this)) {
    const double width = screenWidth();
    m_scrollView = std::make_shared<UIScrollView>(CGRectMake(0, 0, width, kScrollHeight));
    m_scrollView->setBackgroundColor(UIColor::clearColor());
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setDelegate(m_scrollDelegate);
    m_scrollView->setContentSize(CGSizeMake(width * kPageCount, kScrollHeight));
    contentView()->addSubview(m_scrollView);

    // Four buttons to a page: index i sits at i quarters of the screen.
    for (int index = 0; index < kButtonCount; ++index) {
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        // Positions run on across both pages: on a screen 375 wide, index 5 sits at 468.75, the
        // second place of the second page. The width is a double, so the quarters are not rounded.
        button->setFrame(CGRectMake(index * width / 4, kButtonTop, width / 4, kButtonHeight));
        button->setImage(UIImage::imageNamed(imageNameForIndex(index)), UIControlStateNormal);
        button->setTag(index);
        button->addTarget(
            this, [this](UIControl& sender, UIEvent*) { buttonClick(static_cast<UIButton&>(sender)); },
            UIControlEventTouchUpInside);
        m_scrollView->addSubview(button);
    }

    m_pageControl = std::make_shared<UIPageControl>(CGRectMake(0, 70, width, kPageControlHeight));
    m_pageControl->setNumberOfPages(kPageCount);
    m_pageControl->setCurrentPage(0);
    m_pageControl->setPageIndicatorTintColor(UIColor::lightGrayColor());
    m_pageControl->setCurrentPageIndicatorTintColor(UIColor::redColor());
    contentView()->addSubview(m_pageControl);
}

VLClassifyCell::~VLClassifyCell() = default;

void VLClassifyCell::layoutSubviews() {
    VLBaseTableViewCell::layoutSubviews();
    // Centred on the content view, just under the buttons.
    const CGRect frame = m_pageControl->frame();
    // Keeps the width and height from construction and replaces the position, including the first
    // y of 70. If the content view is 320 wide and the control 375, x becomes -27.5, which still
    // centres it.
    m_pageControl->setFrame(CGRectMake((contentView()->bounds().size.width - frame.size.width) / 2,
                                       kPageControlY, frame.size.width, frame.size.height));
}

std::shared_ptr<UIButton> VLClassifyCell::buttonAt(int index) const {
    // Subviews that are not buttons are skipped before the tag is compared, so a plain view with
    // tag 0 cannot pass for the first button.
    for (const auto& view : m_scrollView->subviews())
        if (auto button = std::dynamic_pointer_cast<UIButton>(view); button && button->tag() == index)
            return button;
    return nullptr;
}

long VLClassifyCell::pageForOffset(double offsetX, double width) {
    if (width <= 0)
        return 0;
    // Adding half a page makes the cut round to the nearest page. With a width of 375, offset 187
    // gives 374 / 375 and so page 0, while 188 gives 375 / 375 and page 1. A pull to -200 gives
    // -12 / 375, which is cut to 0.
    return static_cast<long>(std::trunc(std::trunc(offsetX + width / 2) / width));
}

void VLClassifyCell::scrollViewDidScroll(UIScrollView& scrollView) {
    m_pageControl->setCurrentPage(pageForOffset(scrollView.contentOffset().x, scrollView.frame().size.width));
}

void VLClassifyCell::buttonClick(UIButton& sender) {
    // The delegate is held weakly; if it is gone or was not set, the tap is dropped.
    if (auto delegate = m_cellDelegate.lock())
        delegate->classifyCellClick(*this, sender.tag());
}
