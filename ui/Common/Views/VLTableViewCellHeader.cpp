/*
 * Builds a section header's views for a given style and passes its taps to a delegate. The
 * constructor and later reuse both go through the three-argument setFrame, which stores section
 * and style, empties the content view and runs one of two builders. Taps from the button or the
 * recogniser meet in moreBtnClick. Each set-up that builds a title makes a new label without text,
 * so callers set the title afterwards and must not keep an earlier label.
 */
#include "ui/Common/Views/VLTableViewCellHeader.h"

#include "base/Tools/GlobalFunctions.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace {

constexpr double kTextHeight = 26;
constexpr double kIconHeight = 33;
constexpr double kInset = 10;

} // namespace

VLTableViewCellHeader::VLTableViewCellHeader(CGRect frame, long section, int style)
    : UITableViewHeaderFooterView("VLTableViewCellHeader") {
    setFrame(frame, section, style);
}

// Any style other than 2 and 3 gets the text height, even one that builds nothing. setFrame does
// not apply this value; the builders use the height of the frame they are given.
double VLTableViewCellHeader::heightForHeaderWithStyle(int style) {
    return style == 2 || style == 3 ? kIconHeight : kTextHeight;
}

void VLTableViewCellHeader::setFrame(CGRect frame, long section, int style) {
    m_sectionIndex = section;
    // Stored before the builders run, because they read it to decide which views to attach.
    m_style = style;
    contentView()->setBackgroundColor(UIColor::whiteColor());
    UIView::setFrame(frame);
    // A header set up again (reused for another section) starts from an empty content view.
    clearContent();
    if (style == 0 || style == 1)
        initOnlyTextStyle(frame);
    else if (style == 2 || style == 3)
        initIconStyleWithFrame(frame);
}

void VLTableViewCellHeader::clearContent() {
    // A copy: each removal changes the content view's own list.
    const auto children = contentView()->subviews();
    for (const auto& view : children)
        view->removeFromSuperview();
    // Dropping the pointers keeps the accessors from returning views of the former style: going
    // from style 0 to 2 leaves moreBtn null. The tap recogniser is not a subview and stays.
    m_titleLabel.reset();
    m_moreBtn.reset();
}

void VLTableViewCellHeader::initOnlyTextStyle(CGRect frame) {
    const double w = frame.size.width, h = frame.size.height;
    m_moreBtn = std::make_shared<UIButton>(CGRectMake(0, 0, w, h));
    m_moreBtn->setTitle("更多", UIControlStateNormal);
    m_moreBtn->setTitleColor(HexColor(0xBC9B82), UIControlStateNormal);
    m_moreBtn->titleLabel()->setFont(UIFont::systemFontOfSize(12));
    m_moreBtn->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Right);
    // The left inset leaves the last 40 points for the caption: in a header 320 wide it lies
    // between 280 and 320.
    m_moreBtn->setTitleEdgeInsets({0, w - 40, 0, 0});
    // The header dies with its button, so the raw pointer is safe.
    m_moreBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { moreBtnClick(); }, UIControlEventTouchUpInside);

    m_titleLabel = std::make_shared<UILabel>(CGRectMake(kInset, 0, w - kInset, h));
    m_titleLabel->setBackgroundColor(UIColor::clearColor());
    m_titleLabel->setFont(UIFont::boldSystemFontOfSize(12));
    m_titleLabel->setTextColor(HexColor(0x262626));
    m_moreBtn->addSubview(m_titleLabel);
    // Style 0 shows the button with the title inside it. In style 1 adding the label to the
    // content view takes it out of the button, which still exists in m_moreBtn but is not shown.
    if (m_style == 0)
        contentView()->addSubview(m_moreBtn);
    else
        contentView()->addSubview(m_titleLabel);
}

void VLTableViewCellHeader::initIconStyleWithFrame(CGRect frame) {
    const double h = frame.size.height;
    const double screenWidth = UIScreen::mainScreen().bounds().size.width;
    contentView()->setUserInteractionEnabled(true);
    // The recogniser outlives clearContent, so it is made once; adding another at each reuse would
    // report a single tap several times.
    if (!m_tap) {
        // The header dies with its recogniser, so the raw pointer is safe.
        m_tap = std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { moreBtnClick(); });
        contentView()->addGestureRecognizer(m_tap);
    }
    auto arrow = std::make_shared<UIImageView>(UIImage::imageNamed("c_more_btn"));
    const CGSize arrowSize = arrow->frame().size;
    // Placed from the screen's width, not the frame's: on a screen 320 wide an arrow of 8 by 13 in
    // a header 33 high sits at x 302, y 10.
    arrow->setFrame(CGRectMake(screenWidth - kInset - arrowSize.width, (h - arrowSize.height) / 2,
                               arrowSize.width, arrowSize.height));
    auto icon = std::make_shared<UIImageView>(UIImage::imageNamed("c_headerView"));
    const CGSize iconSize = icon->frame().size;
    icon->setFrame(CGRectMake(kInset, (h - iconSize.height) / 2, iconSize.width, iconSize.height));

    m_titleLabel = std::make_shared<UILabel>(CGRectMake(CGRectGetMaxX(icon->frame()) + kInset, 0, 200, h));
    m_titleLabel->setBackgroundColor(UIColor::clearColor());
    m_titleLabel->setFont(UIFont::boldSystemFontOfSize(15));
    m_titleLabel->setTextColor(HexColor(0x484848));
    auto line = std::make_shared<UIView>(CGRectMake(0, h - 0.5, screenWidth, 0.5));
    line->setBackgroundColor(HexColor(0xD5D3CD));

    contentView()->addSubview(m_titleLabel);
    contentView()->addSubview(icon);
    contentView()->addSubview(line);
    if (m_style != 3)
        contentView()->addSubview(arrow);
}

void VLTableViewCellHeader::moreBtnClick() {
    // The delegate is held weakly; once it is gone, taps do nothing.
    if (auto delegate = m_delegate.lock())
        delegate->moreBtnClicked(*this);
}
