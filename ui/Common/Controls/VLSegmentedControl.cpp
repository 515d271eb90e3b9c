/*
 * Draws a segmented control in one of several styles over the platform's own, which still keeps
 * the selection. Style 0 only recolours the platform's look; styles 1 and 2 put own labels over it
 * with a sliding bar, and style 3 makes tabs with lines and tip dots. User changes and
 * setSelectedSegmentIndex both lead to handleSelection, which updates the marks first and then
 * tells the delegate. A tap on the segment already selected takes a separate path, through
 * touchesEnded to the filter callback.
 */
#include "ui/Common/Controls/VLSegmentedControl.h"

#include "ui/Common/Category/RectFunctions.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/category/UIImage+Extended.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITouch.h"

#include <cmath>

namespace {

constexpr double kPlatformHeight = 30;
constexpr double kPlatformWidthShare = 0.7;
constexpr double kBarHeight = 2;
// Measured from the top of the control, whatever its height.
constexpr double kBarCenterY = 35;
constexpr double kBarSlideSeconds = 0.5;
constexpr double kArrowWidth = 11;
constexpr double kArrowHeight = 6;
constexpr double kArrowInset = 5;
// Counted from 0, so this is the third label.
constexpr size_t kArrowLabelIndex = 2;
constexpr double kTipSide = 8;
// The second-tap test divides the screen into this many columns, the most
// sections any screen shows.
constexpr double kTapColumns = 5;

} // namespace

VLSegmentedControl::VLSegmentedControl(CGRect frame, const std::vector<std::string>& items, int32_t style)
    : UISegmentedControl(items), m_style(style) {
    // Style 0 keeps this frame, taking only the origin from the caller: on a screen 320 wide it is
    // 224 by 30. Styles 1 to 3 replace it with the caller's frame.
    setFrame(
        CGRectMake(frame.origin.x, frame.origin.y, kPlatformWidthShare * screenWidth(), kPlatformHeight));
    switch (style) {
    case 0:
        buildPlatformLook();
        break;
    case 1:
    case 2:
        setFrame(frame);
        buildBarStyle(frame, items);
        break;
    case 3:
        setFrame(frame);
        buildTabStyle(frame, items);
        break;
    default:
        break;
    }
}

VLSegmentedControl::~VLSegmentedControl() = default;

void VLSegmentedControl::buildPlatformLook() {
    setTintColor(UIColor::whiteColor());
    setTitleTextAttributes(UIFont::systemFontOfSize(14), UIColor::whiteColor(), UIControlStateNormal);
    setTitleTextAttributes(UIFont::systemFontOfSize(14), UIColor::redColor(), UIControlStateSelected);
    addTarget(
        this, [this](UIControl&, UIEvent*) { handleSelection(); }, UIControlEventValueChanged);
}

// Divides the screen's width, not the control's, and rounds down to whole points: 320 over 3
// segments gives 106. An empty control gives 0 instead of dividing by zero.
double VLSegmentedControl::segmentWidth() const {
    const size_t n = numberOfSegments();
    return n == 0 ? 0 : std::floor(screenWidth() / static_cast<double>(n));
}

// Labels must be added in segment order, because a label's place in m_labelArr serves as its
// segment index in the title and colour setters.
std::shared_ptr<UILabel> VLSegmentedControl::addOwnLabel(size_t index, double width, const std::string& title,
                                                         double fontSize, const UIColor& color) {
    auto label = std::make_shared<UILabel>(
        CGRectMake(static_cast<double>(index) * width, 0, width, bounds().size.height));
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(color);
    label->setTextAlignment(NSTextAlignment::Center);
    label->setBackgroundColor(std::nullopt);
    label->setText(title);
    m_labelArr.push_back(label);
    addSubview(label);
    // The control shows only its own labels; the platform's stay empty.
    UISegmentedControl::setTitle("", index);
    return label;
}

void VLSegmentedControl::buildBarStyle(CGRect frame, const std::vector<std::string>& items) {
    setMultipleTouchEnabled(false);
    setTintColor(UIColor::clearColor());
    addTarget(
        this, [this](UIControl&, UIEvent*) { handleSelection(); }, UIControlEventValueChanged);
    const double height = frame.size.height;
    const double width = segmentWidth();
    for (size_t i = 0; i < items.size(); ++i)
        addOwnLabel(i, width, items[i], 13, UIColor::whiteColor());
    // Starts at 1, so no line stands on the left edge; each line stops 5 points short of the top
    // and bottom.
    for (size_t i = 1; i < items.size(); ++i)
        addSubview(ViewFromColor(UIColor::colorWithWhite(1, 0.5),
                                 CGRectMake(static_cast<double>(i) * width, 5, 1, height - 10)));
    // The size test keeps style 2 usable with fewer than three items, which then simply have no
    // arrow.
    if (m_style == 2 && m_labelArr.size() > kArrowLabelIndex) {
        auto& label = m_labelArr[kArrowLabelIndex];
        label->setTag(kArrowLabelTag);
        // The frame is in the label's own coordinates: in a label 64 wide and 40 high, the arrow
        // sits at x = 48, y = 17.
        auto arrow = std::make_shared<UIImageView>(CGRectMake(
            width - kArrowInset - kArrowWidth, (height - kArrowHeight) / 2, kArrowWidth, kArrowHeight));
        arrow->setImage(imageFromCacheWithName("family_home_arrow"));
        label->addSubview(arrow);
    }
    // The bar does not exist yet, so moveBar returns at once; the bar is placed directly below,
    // without a slide.
    setSelectedSegmentIndex(0);
    // The fraction is cut off: 320 over 3 items gives 106, and the bar is drawn one point wider,
    // at 107.
    m_selectItemLineWidth =
        items.empty() ? 0 : static_cast<int64_t>(frame.size.width / static_cast<double>(items.size()));
    m_selectItemBGImageView = std::make_shared<UIImageView>(
        CGRectMake(0, 0, static_cast<double>(m_selectItemLineWidth + 1), kBarHeight));
    m_selectItemBGImageView->setBackgroundColor(VLColorConfig::colorWithSystemHotRed());
    // Lets touches on the bar go through to the control.
    m_selectItemBGImageView->setUserInteractionEnabled(false);
    m_selectItemBGImageView->setCenter(barCenter(0));
    addSubview(m_selectItemBGImageView);
}

// Selects nothing itself: the tab look set by openTab appears with the first selection.
void VLSegmentedControl::buildTabStyle(CGRect frame, const std::vector<std::string>& items) {
    setMultipleTouchEnabled(false);
    setTintColor(UIColor::clearColor());
    const double height = frame.size.height;
    const double width = segmentWidth();
    for (size_t i = 0; i < items.size(); ++i)
        addOwnLabel(i, width, items[i], 15, RGBColor(72, 72, 72));
    const UIColor lineColor = RGBColor(217, 217, 217);
    for (size_t i = 0; i < items.size(); ++i) {
        const double x = static_cast<double>(i) * width;
        // Half the side as corner radius turns the square into a round dot. It starts hidden,
        // until showTipViewAtIndex reveals it.
        auto tip = ViewFromColor(VLColorConfig::colorWithSystemHotRed(),
                                 CGRectMake(x + width - 25, 10, kTipSide, kTipSide));
        tip->layer()->setCornerRadius(kTipSide / 2);
        tip->setClipsToBounds(true);
        tip->setHidden(true);
        m_tipViewArray.push_back(tip);
        addSubview(tip);
        // The first tab has no separator, so entry i of m_verticalLineArray stands between tabs i
        // and i + 1; openTab relies on this shift.
        if (i > 0) {
            auto separator = ViewFromColor(lineColor, CGRectMake(x, 0, 0.5, height));
            m_verticalLineArray.push_back(separator);
            addSubview(separator);
        }
        auto bottom = ViewFromColor(lineColor, CGRectMake(x, height - 0.5, width, 0.5));
        m_levelLineArray.push_back(bottom);
        addSubview(bottom);
    }
    addTarget(
        this, [this](UIControl&, UIEvent*) { handleSelection(); }, UIControlEventValueChanged);
}

void VLSegmentedControl::setSelectedSegmentIndex(long index) {
    // The base class stores the index first, because handleSelection reads the selection back
    // instead of taking the argument.
    UISegmentedControl::setSelectedSegmentIndex(index);
    handleSelection();
}

// Without a selected segment (an empty control, or an index out of range)
// there is nothing to mark and nothing to report.
void VLSegmentedControl::handleSelection() {
    const long index = selectedSegmentIndex();
    if (index == kNoSegment)
        return;
    if (m_style == 1 || m_style == 2)
        moveBar(index);
    else if (m_style == 3)
        openTab(index);
    if (auto d = delegate())
        d->segmentedControlClick(*this, index);
}

// Whole-number arithmetic, so an odd bar width puts the centre a point right.
CGPoint VLSegmentedControl::barCenter(long index) const {
    // With b = 107, index 0 gives 53 + 1 = 54 and index 1 gives 161; with b = 64, index 0 gives
    // 32.
    const int64_t b = m_selectItemLineWidth;
    return CGPointMake(static_cast<double>(index * b + b / 2 + b % 2), kBarCenterY);
}

void VLSegmentedControl::moveBar(long index) {
    if (!m_selectItemBGImageView)
        return;
    auto bar = m_selectItemBGImageView;
    CGPoint center = barCenter(index);
    // The block holds the locals by reference, so it has to run before this method returns.
    UIView::animateWithDuration(kBarSlideSeconds, [&] { bar->setCenter(center); });
}

// The selected tab reads as open: white, without its bottom line, framed by
// the separators on its two sides.
void VLSegmentedControl::openTab(long index) {
    const auto k = static_cast<size_t>(index);
    for (size_t i = 0; i < m_labelArr.size(); ++i)
        m_labelArr[i]->setBackgroundColor(i == k ? UIColor::whiteColor() : RGBColor(239, 239, 244));
    // For tab 1, separators 0 and 1 stay visible; for tab 0, only separator 0 does.
    for (size_t i = 0; i < m_verticalLineArray.size(); ++i)
        m_verticalLineArray[i]->setHidden(i + 1 != k && i != k);
    for (size_t i = 0; i < m_levelLineArray.size(); ++i)
        m_levelLineArray[i]->setHidden(i == k);
    // Opening a tab clears the dots of all tabs, not just its own.
    hideAllTipView();
}

// Writes to the control's own label, which is why addOwnLabel names the base class when it empties
// the platform's title. An index without a label is ignored.
void VLSegmentedControl::setTitle(const std::string& title, long index) {
    if (index >= 0 && static_cast<size_t>(index) < m_labelArr.size())
        m_labelArr[static_cast<size_t>(index)]->setText(title);
}

void VLSegmentedControl::setAttributedTitle(const NSAttributedString& title, long index) {
    if (index >= 0 && static_cast<size_t>(index) < m_labelArr.size())
        m_labelArr[static_cast<size_t>(index)]->setAttributedText(title);
}

// Colours every label first, then the selected one over it. handleSelection does not touch text
// colours, so the highlight stays on that label until the next call here.
void VLSegmentedControl::setTitleColor(const UIColor& color, const UIColor& highLightColor) {
    for (auto& label : m_labelArr)
        label->setTextColor(color);
    const long index = selectedSegmentIndex();
    if (index >= 0 && static_cast<size_t>(index) < m_labelArr.size())
        m_labelArr[static_cast<size_t>(index)]->setTextColor(highLightColor);
}

void VLSegmentedControl::showTipViewAtIndex(long index) {
    if (index >= 0 && static_cast<size_t>(index) < m_tipViewArray.size())
        m_tipViewArray[static_cast<size_t>(index)]->setHidden(false);
}

void VLSegmentedControl::hideAllTipView() {
    for (auto& tip : m_tipViewArray)
        tip->setHidden(true);
}

void VLSegmentedControl::familyFilterButtonClick() {
    if (auto d = delegate())
        d->familyFilterButtonClick();
}

// A tap on the segment already selected opens the screen's filter; the
// column is found in fifths of the screen before the platform moves the
// selection.
void VLSegmentedControl::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    const double column = screenWidth() / kTapColumns;
    if (!touches.empty() && column > 0) {
        // On a screen 320 wide a column is 64, so x = 130 gives index 2. A touch lifted left of
        // the control gives a negative index, which is dropped.
        const double x = touches.front()->locationInView(this).x;
        const auto index = static_cast<long>(std::floor(x / column));
        if (index >= 0 && index == selectedSegmentIndex())
            familyFilterButtonClick();
    }
    // Comes last: were the selection moved first, a first tap on another segment would already
    // match it and open the filter.
    UISegmentedControl::touchesEnded(touches, event);
}
