/*
 * Draws a button from five stacked child views and per-state tables of titles, colours and
 * pictures. The setters for looks store their value and call refreshLooks, which looks up the
 * entries for the present state, pushes them into the children and asks for layout; a change of
 * state takes the same path. Measuring reads what the children now hold, not the tables, so
 * refreshLooks has to run before sizes are asked for. The inset setters ask for layout only.
 */
#include "platform/ui/UIButton.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <algorithm>

namespace {

// Opacity of the black sheet laid over a pressed custom button that has a picture.
constexpr double kDimAlpha = 0.3;
constexpr double kDisabledAlpha = 0.4;
// A pressed system button fades its content to this instead of being darkened.
constexpr double kSystemPressedAlpha = 0.2;

} // namespace

UIButton::UIButton(CGRect frame) : UIControl(frame) {
    m_backgroundView = std::make_shared<UIImageView>();
    // The children ignore touches so that a tap on them lands on the button itself.
    m_backgroundView->setUserInteractionEnabled(false);
    m_imageView = std::make_shared<UIImageView>();
    m_imageView->setUserInteractionEnabled(false);
    m_titleLabel = std::make_shared<UILabel>();
    m_titleLabel->setUserInteractionEnabled(false);
    m_titleLabel->setFont(UIFont::systemFontOfSize(15));
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    m_titleLabel->setBackgroundColor(std::nullopt);
    m_dimView = std::make_shared<UIView>();
    m_dimView->setBackgroundColor(UIColor::colorWithWhite(0, kDimAlpha));
    m_dimView->setUserInteractionEnabled(false);
    m_dimView->setHidden(true);
    m_glowView = std::make_shared<UIView>();
    m_glowView->setBackgroundColor(UIColor::colorWithWhite(1, 0.6));
    m_glowView->setUserInteractionEnabled(false);
    m_glowView->setHidden(true);
    // The order matters: later children lie in front, so the dim sheet and the glow cover the
    // pictures and the title.
    addSubview(m_backgroundView);
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    addSubview(m_dimView);
    addSubview(m_glowView);
    m_titleColors[UIControlStateNormal] = UIColor::whiteColor();
    // Needs all five children in place, as it writes to each one without a null test.
    refreshLooks();
}

UIButton::~UIButton() = default;

std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type) {
    auto button = std::make_shared<UIButton>();
    button->m_type = type;
    // With no normal entry the colour lookup falls through to m_tint, which is how the tint
    // reaches the title. The constructor's refresh ran while the type was still Custom, so a
    // second one is needed below.
    if (type == UIButtonType::System)
        button->m_titleColors.erase(UIControlStateNormal);
    button->refreshLooks();
    return button;
}

// An entry counts as found even when it holds a null image or an empty title, so storing null for
// a state blanks it there instead of falling back to normal. Selected plus highlighted tries both
// bits, then selected alone, then normal; selected plus disabled has no highlight bit to drop and
// goes from the exact state to normal.
template <typename T> T UIButton::lookup(const std::map<unsigned, T>& table, unsigned state, T fallback) {
    // The exact state first, then without highlighting (a selected button keeps
    // its selected look while pressed), then normal.
    for (unsigned s : {state, state & ~unsigned(UIControlStateHighlighted), unsigned(UIControlStateNormal)}) {
        auto it = table.find(s);
        if (it != table.end())
            return it->second;
    }
    return fallback;
}

void UIButton::setTitle(const std::string& title, unsigned state) {
    m_titles[state] = title;
    refreshLooks();
}

void UIButton::setTitleColor(const UIColor& color, unsigned state) {
    m_titleColors[state] = color;
    refreshLooks();
}

void UIButton::setImage(std::shared_ptr<UIImage> image, unsigned state) {
    m_images[state] = std::move(image);
    refreshLooks();
}

void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, unsigned state) {
    m_backgrounds[state] = std::move(image);
    refreshLooks();
}

std::string UIButton::titleForState(unsigned state) const {
    return lookup<std::string>(m_titles, state, "");
}

UIColor UIButton::titleColorForState(unsigned state) const {
    return lookup<UIColor>(m_titleColors, state, m_tint);
}

std::shared_ptr<UIImage> UIButton::imageForState(unsigned state) const {
    return lookup<std::shared_ptr<UIImage>>(m_images, state, nullptr);
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(unsigned state) const {
    return lookup<std::shared_ptr<UIImage>>(m_backgrounds, state, nullptr);
}

void UIButton::setContentEdgeInsets(UIEdgeInsets insets) {
    m_contentInsets = insets;
    setNeedsLayout();
}

void UIButton::setTitleEdgeInsets(UIEdgeInsets insets) {
    m_titleInsets = insets;
    setNeedsLayout();
}

void UIButton::setImageEdgeInsets(UIEdgeInsets insets) {
    m_imageInsets = insets;
    setNeedsLayout();
}

void UIButton::setAdjustsImageWhenHighlighted(bool on) {
    m_adjustHighlighted = on;
    refreshLooks();
}

void UIButton::setAdjustsImageWhenDisabled(bool on) {
    m_adjustDisabled = on;
    refreshLooks();
}

void UIButton::setShowsTouchWhenHighlighted(bool on) {
    m_glow = on;
    refreshLooks();
}

void UIButton::setTintColor(const UIColor& color) {
    m_tint = color;
    refreshLooks();
}

void UIButton::stateDidChange() {
    refreshLooks();
}

void UIButton::refreshLooks() {
    unsigned s = state();
    m_titleLabel->setText(titleForState(s));
    m_titleLabel->setTextColor(titleColorForState(s));
    m_imageView->setImage(imageForState(s));
    m_backgroundView->setImage(backgroundImageForState(s));

    bool pressed = (s & UIControlStateHighlighted) != 0;
    bool disabled = (s & UIControlStateDisabled) != 0;
    // Looks for the exact state, with no fallback: a picture stored for highlighted alone does not
    // count while the button is both selected and highlighted, so that state is still dimmed. The
    // disabled case below uses the same flag.
    bool ownPressedLook = m_images.count(s) != 0 || m_backgrounds.count(s) != 0;
    bool dim = m_type == UIButtonType::Custom && pressed && m_adjustHighlighted && !ownPressedLook &&
               (imageForState(s) || backgroundImageForState(s));
    m_dimView->setHidden(!dim);
    m_glowView->setHidden(!(m_glow && pressed));

    double contentAlpha = 1;
    if (m_type == UIButtonType::System && pressed)
        contentAlpha = kSystemPressedAlpha;
    // Tested after the pressed case so that it wins: a system button both pressed and disabled
    // ends at 0.4, not 0.2.
    if (disabled && m_adjustDisabled && !ownPressedLook)
        contentAlpha = kDisabledAlpha;
    m_imageView->setAlpha(contentAlpha);
    m_backgroundView->setAlpha(contentAlpha);
    // Only a system button fades its title; a custom one keeps it opaque while its pictures fade.
    m_titleLabel->setAlpha(m_type == UIButtonType::System ? contentAlpha : 1);
    setNeedsLayout();
}

CGSize UIButton::titleSize() const {
    // An empty title takes no room, not even the height of a line.
    if (m_titleLabel->text().empty())
        return CGSizeZero;
    // The huge limits leave the text practically unbounded, so this is the size it wants before
    // any clipping.
    return m_titleLabel->sizeThatFits(CGSizeMake(1e6, 1e6));
}

CGSize UIButton::imageSize() const {
    auto image = m_imageView->image();
    return image ? image->size() : CGSizeZero;
}

CGSize UIButton::sizeThatFits(CGSize) const {
    CGSize title = titleSize();
    CGSize image = imageSize();
    // A 60 by 20 title beside a 24 by 24 image needs 84 by 24. A 100 by 30 background raises that
    // to 100 by 30, and content insets of 8 left and right then make it 116 wide.
    CGSize size{title.width + image.width, std::max(title.height, image.height)};
    if (auto background = m_backgroundView->image()) {
        size.width = std::max(size.width, background->size().width);
        size.height = std::max(size.height, background->size().height);
    }
    size.width += m_contentInsets.left + m_contentInsets.right;
    size.height += m_contentInsets.top + m_contentInsets.bottom;
    return size;
}

// Fill starts at the left like Left, since the stretching itself is done in
// titleRectForContentRect. When centred, content at x 10 and 100 wide puts a block of 40 at 10 +
// 30 = 40.
double UIButton::alignX(CGRect content, double width) const {
    switch (contentHorizontalAlignment()) {
    case UIControlContentHorizontalAlignment::Left:
    case UIControlContentHorizontalAlignment::Fill:
        return content.origin.x;
    case UIControlContentHorizontalAlignment::Right:
        return CGRectGetMaxX(content) - width;
    case UIControlContentHorizontalAlignment::Center:
        break;
    }
    return content.origin.x + (content.size.width - width) / 2;
}

// Fill is placed like Top here, and neither caller stretches the height for it.
double UIButton::alignY(CGRect content, double height) const {
    switch (contentVerticalAlignment()) {
    case UIControlContentVerticalAlignment::Top:
    case UIControlContentVerticalAlignment::Fill:
        return content.origin.y;
    case UIControlContentVerticalAlignment::Bottom:
        return CGRectGetMaxY(content) - height;
    case UIControlContentVerticalAlignment::Center:
        break;
    }
    return content.origin.y + (content.size.height - height) / 2;
}

// The image and the title sit side by side as one block, placed by the
// alignments; their own insets then move each one.
CGRect UIButton::imageRectForContentRect(CGRect content) const {
    CGSize image = imageSize();
    CGSize title = titleSize();
    // With 100 of room, an image of 20 and a title of 50 form a block of 70 that starts at 15 when
    // centred. The title's own method repeats this sum and adds the image width, which puts the
    // title at 35.
    double blockWidth = std::min(image.width + title.width, content.size.width);
    double x = alignX(content, blockWidth);
    double h = std::min(image.height, content.size.height);
    // Width and height are capped separately, so a picture too large for the content may change
    // its proportions.
    CGRect rect{{x, alignY(content, h)}, {std::min(image.width, content.size.width), h}};
    return UIEdgeInsetsInsetRect(rect, m_imageInsets);
}

// The title's insets narrow the room it is aligned in, rather than the title
// itself: a wide left inset on a right-aligned title leaves it its full width.
CGRect UIButton::titleRectForContentRect(CGRect content) const {
    CGRect room = UIEdgeInsetsInsetRect(content, m_titleInsets);
    CGSize image = imageSize();
    CGSize title = titleSize();
    // The image takes its width first and the title gets the rest: 60 of room less an image of 20
    // cuts a title of 50 to 40. The inner max stops the width going negative when the image alone
    // is wider than the room.
    double width = std::min(title.width, std::max(0.0, room.size.width - image.width));
    if (contentHorizontalAlignment() == UIControlContentHorizontalAlignment::Fill)
        width = std::max(0.0, room.size.width - image.width);
    double x = alignX(room, std::min(image.width + width, room.size.width)) + image.width;
    double h = std::min(title.height, std::max(0.0, room.size.height));
    return CGRect{{x, alignY(room, h)}, {width, h}};
}

void UIButton::layoutSubviews() {
    CGRect content = UIEdgeInsetsInsetRect(bounds(), m_contentInsets);
    // The background and the dim sheet cover the whole bounds; only the picture and the title
    // respect the content insets.
    m_backgroundView->setFrame(bounds());
    m_imageView->setFrame(imageRectForContentRect(content));
    m_titleLabel->setFrame(titleRectForContentRect(content));
    m_dimView->setFrame(bounds());
    // The glow is a circle: a button of 100 by 40 gives a side of 40 * 0.6 = 24 and a corner
    // radius of 12.
    double glow = std::min(bounds().size.width, bounds().size.height) * 0.6;
    m_glowView->setFrame(
        CGRectMake(CGRectGetMidX(bounds()) - glow / 2, CGRectGetMidY(bounds()) - glow / 2, glow, glow));
    m_glowView->layer()->setCornerRadius(glow / 2);
}
