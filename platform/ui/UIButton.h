/*
 * Offers a control that keeps its content in maps keyed by state bits and shows it through child
 * views it owns. Callers fill the maps with the setters, refreshLooks copies the entries for the
 * present state into the children, and layoutSubviews places them by alignment and insets. The
 * getters that take a state use the same lookup as the drawing, so they tell what the button would
 * show in that state.
 */
#pragma once

#include "platform/graphics/UIFont.h"
#include "platform/ui/UIControl.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class UIImage;
class UIImageView;
class UILabel;

enum class UIButtonType { Custom, System };

// A control showing a title, an image and a background image, each chosen by
// the present state with the normal state's value as the fallback.
class UIButton : public UIControl {
public:
    // A button made this way is Custom; the type has no setter, so a System one comes from
    // buttonWithType.
    explicit UIButton(CGRect frame = CGRectZero);
    ~UIButton() override;
    static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);

    UIButtonType buttonType() const { return m_type; }

    // The state is used whole as the key, so selected plus highlighted is an entry of its own,
    // apart from the entries for either bit.
    void setTitle(const std::string& title, unsigned state);
    void setTitleColor(const UIColor& color, unsigned state);
    void setImage(std::shared_ptr<UIImage> image, unsigned state);
    void setBackgroundImage(std::shared_ptr<UIImage> image, unsigned state);
    // With no entry for the state or for normal, these four give an empty string, the tint or
    // null.
    std::string titleForState(unsigned state) const;
    UIColor titleColorForState(unsigned state) const;
    std::shared_ptr<UIImage> imageForState(unsigned state) const;
    std::shared_ptr<UIImage> backgroundImageForState(unsigned state) const;

    std::string currentTitle() const { return titleForState(state()); }
    std::shared_ptr<UIImage> currentImage() const { return imageForState(state()); }
    std::shared_ptr<UIImage> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // The button owns both views. Each refresh rewrites the label's text, colour and opacity and
    // the image view's picture, so set those through the button; the font is left alone and can be
    // changed on the label.
    UILabel* titleLabel() const { return m_titleLabel.get(); }
    UIImageView* imageView() const { return m_imageView.get(); }

    UIEdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(UIEdgeInsets insets);
    UIEdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(UIEdgeInsets insets);
    UIEdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(UIEdgeInsets insets);

    // A custom button darkens its picture while pressed and fades it while
    // disabled unless a picture was given for that state.
    bool adjustsImageWhenHighlighted() const { return m_adjustHighlighted; }
    void setAdjustsImageWhenHighlighted(bool on);
    bool adjustsImageWhenDisabled() const { return m_adjustDisabled; }
    void setAdjustsImageWhenDisabled(bool on);
    // A soft white glow in the middle while pressed.
    bool showsTouchWhenHighlighted() const { return m_glow; }
    void setShowsTouchWhenHighlighted(bool on);
    // The title colour of a system button with no colour of its own.
    const UIColor& tintColor() const { return m_tint; }
    void setTintColor(const UIColor& color);

    // The size passed in has no effect, and the title and image insets are not counted in the
    // result.
    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;
    CGRect titleRectForContentRect(CGRect contentRect) const;
    CGRect imageRectForContentRect(CGRect contentRect) const;

protected:
    void stateDidChange() override;

private:
    template <typename T> static T lookup(const std::map<unsigned, T>& table, unsigned state, T fallback);
    void refreshLooks();
    CGSize titleSize() const;
    CGSize imageSize() const;
    double alignX(CGRect content, double width) const;
    double alignY(CGRect content, double height) const;

    UIButtonType m_type = UIButtonType::Custom;
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, UIColor> m_titleColors;
    std::map<unsigned, std::shared_ptr<UIImage>> m_images;
    std::map<unsigned, std::shared_ptr<UIImage>> m_backgrounds;
    // The constructor makes these five views and nothing replaces them later, so the code uses
    // them without null tests.
    std::shared_ptr<UIImageView> m_backgroundView;
    std::shared_ptr<UIImageView> m_imageView;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIView> m_dimView;
    std::shared_ptr<UIView> m_glowView;
    UIEdgeInsets m_contentInsets = UIEdgeInsetsZero;
    UIEdgeInsets m_titleInsets = UIEdgeInsetsZero;
    UIEdgeInsets m_imageInsets = UIEdgeInsetsZero;
    bool m_adjustHighlighted = true;
    bool m_adjustDisabled = true;
    bool m_glow = false;
    UIColor m_tint = UIColor::colorWithRed(0, 122 / 255.0, 1, 1);
};
