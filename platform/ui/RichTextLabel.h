#pragma once

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class TextLayout;
}

// A label of mark-up (see RichTextMarkup): coloured and sized runs and links.
// A tap on a link reports its href.
class RichTextLabel : public UIView {
public:
    explicit RichTextLabel(CGRect frame = CGRectZero);
    ~RichTextLabel() override;

    const std::string& text() const { return m_markup; }
    void setText(const std::string& markup);
    std::string plainText() const;
    void setFont(const UIFont& font);
    const UIFont& font() const { return m_font; }
    void setTextColor(const UIColor& color);
    void setLinkColor(const UIColor& color);
    void setLineSpacing(double spacing);
    // Word (the default) or char wrapping.
    void setLineBreakMode(NSLineBreakMode mode);
    void setTextAlignment(NSTextAlignment alignment);
    NSTextAlignment textAlignment() const { return m_alignment; }

    std::function<void(const std::string& href)> onLinkTapped;

    // The height the mark-up needs at a width, with no view.
    static CGSize sizeForText(const std::string& markup, double width, const UIFont& font,
                              double lineSpacing = 0, NSLineBreakMode mode = NSLineBreakMode::ByWordWrapping);
    static std::string escape(const std::string& text);

    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(CGRect rect) override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    // The href under a point of the bounds, or empty.
    std::string linkAtPoint(CGPoint point);

private:
    std::optional<std::string> linkUnder(CGPoint point);
    NSAttributedString attributed() const;
    const platform::TextLayout& layout();
    void changed();

    std::string m_markup;
    UIFont m_font = UIFont::systemFontOfSize(15);
    UIColor m_color = UIColor::blackColor();
    UIColor m_linkColor = UIColor::colorWithRed(0.2, 0.4, 0.8, 1);
    double m_lineSpacing = 0;
    NSLineBreakMode m_mode = NSLineBreakMode::ByWordWrapping;
    NSTextAlignment m_alignment = NSTextAlignment::Natural;
    std::unique_ptr<platform::TextLayout> m_layout;
    double m_layoutWidth = -1;
    std::optional<std::string> m_pressedLink;
};
