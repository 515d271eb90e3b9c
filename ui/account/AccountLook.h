#pragma once

#include "platform/ui/UITextInput.h"

#include <memory>
#include <string>

class UIImage;
class UIButton;
class UITextField;
class UIView;
struct CGRect;

// The look the account screens share: buttons on a picture stretched from its
// middle, the thin beige border of the input cards, and the one-field card of
// the phone screens. Main thread.
namespace AccountLook {

constexpr unsigned kCardBorderColor = 0xC0BBA7;
constexpr unsigned kHintColor = 0x484848;

// The named picture stretched from its centre; null when the bundle lacks it.
std::shared_ptr<UIImage> stretchedImage(const std::string& name);
void styleCardBorder(UIView& view);
// A button with a white title over the named picture, stretched.
std::shared_ptr<UIButton> makePictureButton(CGRect frame, const std::string& title,
                                            const std::string& picture);
// A bordered card at frame in parent holding one field 10 points in from each side.
std::shared_ptr<UITextField> addFieldCard(UIView& parent, CGRect frame, const std::string& placeholder,
                                          UIKeyboardType keyboard);

} // namespace AccountLook
