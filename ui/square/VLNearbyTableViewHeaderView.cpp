/*
 * Puts a two-part switch in the middle of a header as wide as the screen and passes a change of
 * segment on to the delegate.
 */
#include "ui/square/VLNearbyTableViewHeaderView.h"

#include "base/Tools/GlobalFunctions.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UISegmentedControl.h"

namespace {

constexpr double kHeight = 40;

} // namespace

VLNearbyTableViewHeaderView::VLNearbyTableViewHeaderView(const std::string& reuseIdentifier)
    : UITableViewHeaderFooterView(reuseIdentifier) {
    double width = UIScreen::mainScreen().bounds().size.width;
    contentView()->setFrame(CGRectMake(0, 0, width, kHeight));
    m_segmentedCtrl = std::make_shared<UISegmentedControl>(std::vector<std::string>{"作品", "有缘人"});
    // The control's own height is read before its frame is replaced, and it centres the control: a
    // height of 28 would put it at (40 - 28) / 2 = 6.
    double height = m_segmentedCtrl->frame().size.height;
    // A quarter of the width stays free on either side.
    m_segmentedCtrl->setFrame(CGRectMake(width / 4, (kHeight - height) / 2, width / 2, height));
    m_segmentedCtrl->setBackgroundColor(UIColor::whiteColor());
    UIColor tint = HexColor(0x07D37F);
    m_segmentedCtrl->setTintColor(tint);
    m_segmentedCtrl->layer()->setCornerRadius(height / 2);
    m_segmentedCtrl->layer()->setBorderWidth(1);
    m_segmentedCtrl->layer()->setBorderColor(tint);
    m_segmentedCtrl->setSelectedSegmentIndex(0);
    m_segmentedCtrl->addTarget(
        this, [this](UIControl&, UIEvent*) { segmentedControlAction(); }, UIControlEventValueChanged);
    contentView()->addSubview(m_segmentedCtrl);
}

// The delegate is held weakly; when none is set or it is gone, the change is dropped.
void VLNearbyTableViewHeaderView::segmentedControlAction() {
    if (auto delegate = m_delegate.lock())
        delegate->segmentedControlClickWithIndex(m_segmentedCtrl->selectedSegmentIndex());
}
