/*
 * Builds a bottom sheet whose panel height is fixed by the row count given at construction, then
 * filled by setContentWithImageArray and optionally stretched by setHintText. showInView slides
 * the whole sheet up and then fades in the dimming; removeView, reached from the cancel button,
 * the background tap or a chosen item, reverses that and detaches the sheet. Both take a shared
 * pointer to the sheet, so it has to be owned by a shared_ptr before either is called. The
 * translucent toolbars behind the panel and the cancel button are separate views, and
 * layoutSubviews keeps the panel's one aligned.
 */
#include "ui/Common/Views/VLActionSheet.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/category/UIImage+Extended.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/UITouch.h"
#include "ui/Common/Category/UIView+Sizes.h"
#include "ui/Common/Views/VLActionSheetCell.h"
#include "ui/Common/Views/VLButtonTouchFilter.h"

#include <cmath>
#include <limits>

namespace {

// A toolbar serves purely as a backdrop here. The corner radius cuts off the toolbar's content
// only because clipping is switched on too.
std::shared_ptr<UIToolbar> backing(CGRect frame) {
    auto bar = std::make_shared<UIToolbar>(frame);
    bar->layer()->setCornerRadius(5);
    bar->setClipsToBounds(true);
    return bar;
}

} // namespace

VLActionSheet::VLActionSheet(CGRect, long rowCount)
    : UIView(UIScreen::mainScreen().bounds()), m_rowCount(rowCount) {
    setBackgroundColor(UIColor::clearColor());
    setUserInteractionEnabled(true);
    m_backgroundView = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    m_backgroundView->setBackgroundColor(UIColor::blackColor());
    m_backgroundView->setAlpha(kDimAlpha);
    // Added first so that it lies beneath the panel and the cancel button.
    addSubview(m_backgroundView);
    auto tap = std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { removeView(); });
    // Kept in a member so the recognizer's delegate lives as long as the sheet.
    m_tapFilter = std::make_shared<VLButtonTouchFilter>();
    tap->setDelegate(m_tapFilter);
    addGestureRecognizer(tap);
    // Filling the sheet later does not resize the panel, so rowCount should match the rows of
    // items: four items need 2 rows, 200 points.
    initScrollViewWithHeight(kRowHeight * static_cast<double>(rowCount));
    initCancelBtn();
}

void VLActionSheet::initScrollViewWithHeight(double height) {
    const CGSize screen = screenSize();
    // The 60 points at the bottom hold the cancel button: on a screen 667 high, a 200-point panel
    // spans 407 to 607 and the button 617 to 657, leaving 10 points between them and 10 below.
    const CGRect frame = CGRectMake(10, screen.height - height - 60, screen.width - 20, height);
    m_scrollViewBgView = backing(frame);
    addSubview(m_scrollViewBgView);
    m_scrollView = std::make_shared<UIScrollView>(frame);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setBackgroundColor(UIColor::clearColor());
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setBounces(false);
    m_scrollView->setScrollEnabled(true);
    m_scrollView->layer()->setCornerRadius(5);
    m_scrollView->setClipsToBounds(true);
    m_scrollView->setUserInteractionEnabled(true);
    addSubview(m_scrollView);
}

void VLActionSheet::initCancelBtn() {
    const CGSize screen = screenSize();
    const CGRect frame = CGRectMake(10, screen.height - 50, screen.width - 20, 40);
    m_cancelBgView = backing(frame);
    addSubview(m_cancelBgView);
    m_cancelButton = UIButton::buttonWithType(UIButtonType::System);
    m_cancelButton->setFrame(frame);
    m_cancelButton->setTitle("取消", UIControlStateNormal);
    m_cancelButton->setTitleColor(UIColor::colorWithRed(0, 105 / 255.0, 1, 1), UIControlStateNormal);
    m_cancelButton->setBackgroundColor(UIColor::clearColor());
    m_cancelButton->layer()->setCornerRadius(5);
    m_cancelButton->setClipsToBounds(true);
    m_cancelButton->addTarget(
        this, [this](UIControl&, UIEvent*) { removeView(); }, UIControlEventTouchUpInside);
    addSubview(m_cancelButton);
}

void VLActionSheet::layoutSubviews() {
    // The backing is a sibling of the scroll view, not its parent, so it does not follow when
    // setHintText resizes the panel; its frame is copied here.
    m_scrollViewBgView->setFrame(m_scrollView->frame());
    m_scrollViewBgView->layer()->setCornerRadius(m_scrollView->layer()->cornerRadius());
    m_scrollViewBgView->setClipsToBounds(m_scrollView->clipsToBounds());
}

void VLActionSheet::setContentWithImageArray(const std::vector<std::string>& imageNames,
                                             const std::vector<std::string>& titles) {
    const double w3 = m_scrollView->frame().size.width / 3;
    // Rounds up, so 4 pictures make 2 rows. The pictures alone decide the number of rows; titles
    // decide how far each row is filled after its first cell.
    const size_t rows = (imageNames.size() + 2) / 3;
    for (size_t row = 0; row < rows; ++row) {
        for (size_t column = 0; column < 3; ++column) {
            const size_t k = row * 3 + column;
            // The first cell of a row always; the others while titles last.
            if (column > 0 && k >= titles.size())
                break;
            auto cell = std::make_shared<VLActionSheetCell>(CGRectMake(
                w3 * static_cast<double>(column), kRowHeight * static_cast<double>(row), w3, kRowHeight));
            if (k < imageNames.size())
                cell->iconBtnView()->setImage(imageFromCacheWithName(imageNames[k]), UIControlStateNormal);
            if (k < titles.size())
                cell->titleLabel()->setText(titles[k]);
            // k counts from 0 across rows, so the first cell of the second row is 3. The handler
            // captures k by value and passes on that same index.
            cell->iconBtnView()->setTag(static_cast<long>(k));
            cell->iconBtnView()->addTarget(
                this, [this, k](UIControl&, UIEvent*) { itemTapped(static_cast<long>(k)); },
                UIControlEventTouchUpInside);
            m_scrollView->addSubview(cell);
        }
    }
}

void VLActionSheet::setHintText(const std::string& text) {
    if (!m_scrollView)
        return;
    // Only the first non-empty text builds the label and stretches the panel; an empty text
    // without a label changes nothing.
    if (!m_hintLabel && !text.empty()) {
        NSAttributedString measured(text, {{NSFontAttributeName, UIFont::systemFontOfSize(13)}});
        const double t = measured
                             .boundingRectWithSize({width(*this), std::numeric_limits<double>::max()},
                                                   NSStringDrawingUsesLineFragmentOrigin)
                             .size.height;
        // The added height is remembered so that removing the hint can undo exactly this amount.
        m_hintGrowth = t + 5;
        setHeight(*m_scrollView, height(*m_scrollView) + m_hintGrowth);
        // Moving the top up by the growth keeps the bottom edge in place, clear of the cancel
        // button: with a text 16 high, a panel at 407 and 200 high becomes 386 and 221, still
        // ending at 607. The label then starts at 221 - 21 = 200, right under two rows of items.
        setTop(*m_scrollView, top(*m_scrollView) - m_hintGrowth);
        m_hintLabel = std::make_shared<UILabel>(
            CGRectMake(0, height(*m_scrollView) - m_hintGrowth, width(*m_scrollView), t));
        m_hintLabel->setTextAlignment(NSTextAlignment::Center);
        m_hintLabel->setTextColor(VLColorConfig::colorWithSystemHotRed());
        m_hintLabel->setFont(UIFont::systemFontOfSize(13));
        m_hintLabel->setNumberOfLines(0);
        m_scrollView->addSubview(m_hintLabel);
    } else if (m_hintLabel && text.empty()) {
        m_hintLabel->removeFromSuperview();
        m_hintLabel.reset();
        setHeight(*m_scrollView, height(*m_scrollView) - m_hintGrowth);
        setTop(*m_scrollView, top(*m_scrollView) + m_hintGrowth);
        m_hintGrowth = 0;
    }
    if (m_hintLabel)
        m_hintLabel->setText(text);
    // Brings the backing to the panel's new frame through layoutSubviews.
    setNeedsLayout();
}

void VLActionSheet::showInView(const std::shared_ptr<UIView>& view) {
    if (!view)
        return;
    view->addSubview(std::static_pointer_cast<UIView>(shared_from_this()));
    setTop(*this, screenSize().height);
    // The dimming view is a child and moves with the sheet, so it is hidden during the slide;
    // otherwise a dark block would travel up the screen.
    m_backgroundView->setAlpha(0);
    // The animation blocks hold this shared pointer, which keeps the sheet alive until the last of
    // them has run, even if the caller lets go of it.
    auto self = std::static_pointer_cast<VLActionSheet>(shared_from_this());
    UIView::animateWithDuration(
        kSlideSeconds, [self] { setTop(*self, 0); },
        [self](bool) {
            UIView::animateWithDuration(kDimSeconds, [self] { self->m_backgroundView->setAlpha(kDimAlpha); });
        });
}

void VLActionSheet::removeView() {
    m_backgroundView->setAlpha(0);
    // Detaching may drop the parent's reference, so the blocks carry their own until the slide is
    // over.
    auto self = std::static_pointer_cast<VLActionSheet>(shared_from_this());
    UIView::animateWithDuration(
        kSlideSeconds, [self] { setTop(*self, height(*self)); },
        [self](bool) { self->removeFromSuperview(); });
}

void VLActionSheet::itemTapped(long index) {
    // A cast across to an unrelated interface, which works because the delegate base has a virtual
    // destructor. The result is null when the delegate is gone or does not take items, and the
    // sheet then stays open.
    auto chooser = std::dynamic_pointer_cast<VLActionSheetItemDelegate>(m_delegate.lock());
    if (!chooser)
        return;
    // Called before removal, so the sheet is still in its parent view while the delegate handles
    // the choice.
    chooser->didSelectItem(*this, index);
    removeView();
}
