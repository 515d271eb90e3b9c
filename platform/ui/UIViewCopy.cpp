/*
 * Builds a separate view tree that looks like a given one. Each view passes through copyView,
 * which makes an object of the nearest known kind, copies the common view and layer settings, then
 * recurses into the subviews. The copy has no superview until the caller adds it.
 */
#include "platform/ui/UIViewCopy.h"

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace {

// Matching is by dynamic_cast, so a subclass of UILabel or UIImageView becomes the plain base
// kind.
std::shared_ptr<UIView> copyOfKind(const UIView& view) {
    if (const auto* label = dynamic_cast<const UILabel*>(&view)) {
        auto copy = std::make_shared<UILabel>();
        copy->setFont(label->font());
        copy->setTextColor(label->textColor());
        copy->setTextAlignment(label->textAlignment());
        copy->setNumberOfLines(label->numberOfLines());
        // Plain text goes in first, so attributed text, when present, is set last.
        copy->setText(label->text());
        if (auto attributed = label->attributedText())
            copy->setAttributedText(attributed);
        return copy;
    }
    if (const auto* imageView = dynamic_cast<const UIImageView*>(&view)) {
        auto copy = std::make_shared<UIImageView>();
        copy->setImage(imageView->image());
        return copy;
    }
    return std::make_shared<UIView>();
}

// A layer property not listed here keeps its default in the copy.
void copyLayerLook(const CALayer& from, CALayer& to) {
    to.setCornerRadius(from.cornerRadius());
    to.setMasksToBounds(from.masksToBounds());
    to.setBorderWidth(from.borderWidth());
    to.setBorderColor(from.borderColor());
    to.setShadowColor(from.shadowColor());
    to.setShadowOpacity(from.shadowOpacity());
    to.setShadowOffset(from.shadowOffset());
    to.setShadowRadius(from.shadowRadius());
}

} // namespace

std::shared_ptr<UIView> copyView(const UIView& view) {
    auto copy = copyOfKind(view);
    // Bounds, centre and transform are copied instead of the frame, which under a rotation is only
    // the enclosing box.
    copy->setBounds(view.bounds());
    copy->setCenter(view.center());
    copy->setTransform(view.transform());
    copy->setBackgroundColor(view.backgroundColor());
    copy->setAlpha(view.alpha());
    copy->setHidden(view.isHidden());
    copy->setOpaque(view.isOpaque());
    copy->setContentMode(view.contentMode());
    copy->setTag(view.tag());
    copy->setUserInteractionEnabled(view.isUserInteractionEnabled());
    copy->setAutoresizingMask(view.autoresizingMask());
    copyLayerLook(*view.layer(), *copy->layer());
    for (const auto& subview : view.subviews())
        copy->addSubview(copyView(*subview));
    return copy;
}
