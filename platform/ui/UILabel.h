/*
 * Declares a view that holds text with its looks and draws it through a text layout. Setting plain
 * text drops the attributed text, and setting attributed text replaces the plain string with its
 * characters, so text() follows whichever was set last. A subclass can move the text or replace
 * its drawing through the virtual methods.
 */
#pragma once

#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class TextLayout;
}

// Where a single line shrunk to fit sits: on the full-size line's baseline, in the middle, or at
// the full-size line's top. Text at its full size is centred in every case.
enum class UIBaselineAdjustment { AlignBaselines, AlignCenters, None };

// One or more lines of text, centred vertically in the bounds. The layout made
// for drawing is kept until the text, its looks or the size change.
class UILabel : public UIView {
public:
    explicit UILabel(CGRect frame = CGRectZero);
    // Defined in the .cpp, where TextLayout is complete, because the unique_ptr member has to
    // delete one.
    ~UILabel() override;

    const std::string& text() const { return m_text; }
    void setText(const std::string& text);
    const UIFont& font() const { return m_font; }
    void setFont(const UIFont& font);
    const UIColor& textColor() const { return m_textColor; }
    void setTextColor(const UIColor& color);
    NSTextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(NSTextAlignment alignment);
    int numberOfLines() const { return m_lines; }
    void setNumberOfLines(int lines);
    NSLineBreakMode lineBreakMode() const { return m_breakMode; }
    void setLineBreakMode(NSLineBreakMode mode);
    std::optional<UIColor> shadowColor() const { return m_shadowColor; }
    void setShadowColor(std::optional<UIColor> color);
    CGSize shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(CGSize offset);
    UIBaselineAdjustment baselineAdjustment() const { return m_baseline; }
    void setBaselineAdjustment(UIBaselineAdjustment adjustment);
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFont; }
    // Has an effect only with one line and a minimum scale or font size above zero; the larger of
    // the two minimums counts.
    void setAdjustsFontSizeToFitWidth(bool on);
    double minimumScaleFactor() const { return m_minimumScale; }
    void setMinimumScaleFactor(double factor);
    void setMinimumFontSize(double size);
    // The attributed text, when one was set; the plain text and label looks otherwise.
    std::optional<NSAttributedString> attributedText() const { return m_attributed; }
    void setAttributedText(std::optional<NSAttributedString> text);

    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(CGRect rect) override;

    // Subclasses change where the text goes.
    virtual CGRect textRectForBounds(CGRect bounds, int numberOfLines) const;
    virtual void drawTextInRect(CGRect rect);

    // How many layouts were made (tests check the cache).
    int layoutsMade() const { return m_layoutsMade; }

private:
    NSAttributedString effectiveText(double fontSize) const;
    const platform::TextLayout& layoutFor(CGRect rect);
    void textChanged();

    std::string m_text;
    UIFont m_font = UIFont::systemFontOfSize(17);
    UIColor m_textColor = UIColor::blackColor();
    NSTextAlignment m_alignment = NSTextAlignment::Natural;
    int m_lines = 1;
    NSLineBreakMode m_breakMode = NSLineBreakMode::ByTruncatingTail;
    std::optional<UIColor> m_shadowColor;
    CGSize m_shadowOffset{0, -1};
    UIBaselineAdjustment m_baseline = UIBaselineAdjustment::AlignBaselines;
    bool m_adjustsFont = false;
    double m_minimumScale = 0;
    double m_minimumFontSize = 0;
    std::optional<NSAttributedString> m_attributed;

    std::unique_ptr<platform::TextLayout> m_cached;
    // The rectangle size m_cached was made for; it means something only while m_cached is set.
    CGSize m_cachedFor;
    // Differs from the font's point size when the kept layout was shrunk, which drawing uses to
    // place the line.
    double m_cachedFontSize = 0;
    int m_layoutsMade = 0;
};
