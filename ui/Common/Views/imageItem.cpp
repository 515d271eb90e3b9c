/*
 * Builds one picture tile from a background, a thumbnail button and a close button, and turns taps
 * on the two buttons into delegate calls that carry the item's current rank. The delegate is held
 * weakly: before one is set, or once it is gone, taps do nothing. A tap on the close button does
 * not remove the item here; that is left to the delegate.
 */
#include "ui/Common/Views/imageItem.h"

#include "base/category/UIImage+Extended.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"

imageItem::imageItem(std::shared_ptr<UIImage> image, CGRect frame, long count)
    : UIView(frame), m_countItem(count) {
    setTag(count);
    // Half a point larger than the thumbnail on each side, 9.5 to 70.5 against 10 to 70 across, so
    // a thin rim shows round it.
    auto edge = std::make_shared<UIImageView>(CGRectMake(9.5, 13.5, 61, 61));
    edge->setImage(imageFromCacheWithName("pictureBackground"));
    addSubview(edge);

    m_thumbnailButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_thumbnailButton->setFrame(CGRectMake(10, 14, 60, 60));
    m_thumbnailButton->setImage(std::move(image), UIControlStateNormal);
    m_thumbnailButton->layer()->setCornerRadius(3);
    m_thumbnailButton->layer()->setMasksToBounds(true);
    m_thumbnailButton->layer()->setBorderWidth(0.5);
    m_thumbnailButton->layer()->setBorderColor(UIColor::clearColor());
    m_thumbnailButton->addTarget(
        this, [this](UIControl&, UIEvent*) { onImageSelect(); }, UIControlEventTouchUpInside);
    addSubview(m_thumbnailButton);

    m_closeButton = UIButton::buttonWithType(UIButtonType::Custom);
    // Centred on (70, 14), the thumbnail's top right corner, with its right edge at 80, the slot
    // width. It is added last so that it lies above the thumbnail and takes the taps where the two
    // overlap.
    m_closeButton->setFrame(CGRectMake(60, 4, 20, 20));
    m_closeButton->setBackgroundImage(imageFromCacheWithName("close_X"), UIControlStateNormal);
    m_closeButton->setEnabled(true);
    m_closeButton->setHidden(false);
    m_closeButton->addTarget(
        this, [this](UIControl&, UIEvent*) { buttonClicked(); }, UIControlEventTouchUpInside);
    addSubview(m_closeButton);
}

void imageItem::onImageSelect() {
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    // The tag can change while the item stands (a deletion renumbers), so read it each time.
    delegate->imageSelected(m_countItem);
    delegate->imageSelectClick(m_countItem);
}

void imageItem::buttonClicked() {
    if (auto delegate = m_delegate.lock())
        delegate->moveAnimation(m_countItem);
}
