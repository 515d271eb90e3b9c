/*
 * Makes the styled pieces of the account screens from plain views and bundled pictures.
 * makePictureButton gets its background through stretchedImage and addFieldCard its border through
 * styleCardBorder, so a change to either helper shows in both places.
 */
#include "ui/account/AccountLook.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/category/UIImage+Extended.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"

namespace AccountLook {

std::shared_ptr<UIImage> stretchedImage(const std::string& name) {
    auto image = imageFromCacheWithName(name);
    if (!image)
        return nullptr;
    // A cap of half the size leaves one point in the middle to stretch: a picture 21 wide keeps 10
    // on the left and 10 on the right, so its corners hold their shape.
    return image->stretchableImageWithLeftCapWidth(static_cast<int>(image->size().width / 2),
                                                   static_cast<int>(image->size().height / 2));
}

void styleCardBorder(UIView& view) {
    view.layer()->setBorderWidth(0.5);
    view.layer()->setBorderColor(HexColor(kCardBorderColor));
}

std::shared_ptr<UIButton> makePictureButton(CGRect frame, const std::string& title,
                                            const std::string& picture) {
    auto button = std::make_shared<UIButton>(frame);
    // A missing picture gives null here; the button is still made, with its title.
    button->setBackgroundImage(stretchedImage(picture), UIControlStateNormal);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    return button;
}

std::shared_ptr<UITextField> addFieldCard(UIView& parent, CGRect frame, const std::string& placeholder,
                                          UIKeyboardType keyboard) {
    auto card = std::make_shared<UIView>(frame);
    card->setBackgroundColor(UIColor::whiteColor());
    styleCardBorder(*card);
    parent.addSubview(card);
    // Placed in the card's own coordinates: a card 300 wide gives a field 280 wide that starts at
    // 10.
    auto field = std::make_shared<UITextField>(CGRectMake(10, 0, frame.size.width - 20, frame.size.height));
    field->setPlaceholder(placeholder);
    field->setFont(UIFont::systemFontOfSize(16));
    field->setClearButtonMode(UITextFieldViewMode::Always);
    field->setKeyboardType(keyboard);
    card->addSubview(field);
    return field;
}

} // namespace AccountLook
