/*
 * Draws a disc from images and turns only the light overlay, not the disc image itself. The
 * overlay and its animation are made together for any type but 0, so the overlay's presence is
 * what both animation calls check.
 */
#include "ui/Common/Views/VLCompactDiscView.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/CAAnimation.h"

namespace {

constexpr double kSecondsPerTurn = 15;
constexpr double kRepeats = 32767;

} // namespace

VLCompactDiscView::VLCompactDiscView(CGRect frame, int32_t type) : UIImageView(frame) {
    if (type == 0) {
        auto disc = UIImage::imageNamed("s_CompactDiscSing");
        if (disc)
            disc = disc->stretchableImageWithLeftCapWidth(static_cast<int>(disc->size().width / 2),
                                                          static_cast<int>(disc->size().height / 2));
        setImage(disc);
        return;
    }
    setImage(UIImage::imageNamed("s_CompactDiscBack"));
    m_lightView = std::make_shared<UIImageView>(CGRectMake(0, 0, frame.size.width, frame.size.height));
    m_lightView->setImage(UIImage::imageNamed("s_CompactDiscLight"));
    addSubview(m_lightView);
    m_rotationAnimation = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
    m_rotationAnimation->setToValue(static_cast<double>(6.2831855f));
    m_rotationAnimation->setDuration(kSecondsPerTurn);
    // Each turn goes on from the angle where the last one ended.
    m_rotationAnimation->setCumulative(true);
    // 32767 turns of 15 s last about 5.7 days.
    m_rotationAnimation->setRepeatCount(kRepeats);
}

void VLCompactDiscView::startAnimating() {
    // The fixed key makes a repeated start replace the running turn instead of adding another.
    if (m_lightView)
        m_lightView->layer()->addAnimation(m_rotationAnimation, kRotationKey);
}

void VLCompactDiscView::stopAnimating() {
    if (m_lightView)
        m_lightView->layer()->removeAllAnimations();
}
