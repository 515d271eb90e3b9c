/*
 * Lays out and draws a label's text. Setters that change what the layout is built from go through
 * textChanged, which drops the kept layout and asks for a redraw; shadow and baseline only ask for
 * a redraw, as they are applied while drawing. drawRect gets a rectangle from textRectForBounds
 * and hands it to drawTextInRect, which fetches the layout from layoutFor. sizeThatFits measures
 * with a layout of its own and leaves the kept one alone.
 */
#include "platform/ui/UILabel.h"

#include "platform/graphics/NSMutableAttributedString.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIGraphics.h"

#include <cmath>

UILabel::UILabel(CGRect frame) : UIView(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
    // The text's place depends on the size, so a new size has to draw again instead of stretching
    // the old picture.
    setContentMode(UIViewContentMode::Redraw);
}

UILabel::~UILabel() = default;

void UILabel::textChanged() {
    m_cached.reset();
    setNeedsDisplay();
}

void UILabel::setText(const std::string& text) {
    // The same string still counts as a change while attributed text is set, because that has to
    // go.
    if (m_text == text && !m_attributed)
        return;
    m_text = text;
    m_attributed.reset();
    textChanged();
}

void UILabel::setFont(const UIFont& font) {
    m_font = font;
    textChanged();
}

void UILabel::setTextColor(const UIColor& color) {
    m_textColor = color;
    textChanged();
}

void UILabel::setTextAlignment(NSTextAlignment alignment) {
    m_alignment = alignment;
    textChanged();
}

void UILabel::setNumberOfLines(int lines) {
    m_lines = std::max(0, lines);
    textChanged();
}

void UILabel::setLineBreakMode(NSLineBreakMode mode) {
    m_breakMode = mode;
    textChanged();
}

void UILabel::setShadowColor(std::optional<UIColor> color) {
    m_shadowColor = std::move(color);
    setNeedsDisplay();
}

void UILabel::setShadowOffset(CGSize offset) {
    m_shadowOffset = offset;
    setNeedsDisplay();
}

void UILabel::setBaselineAdjustment(UIBaselineAdjustment adjustment) {
    m_baseline = adjustment;
    setNeedsDisplay();
}

void UILabel::setAdjustsFontSizeToFitWidth(bool on) {
    m_adjustsFont = on;
    textChanged();
}

void UILabel::setMinimumScaleFactor(double factor) {
    m_minimumScale = std::clamp(factor, 0.0, 1.0);
    textChanged();
}

void UILabel::setMinimumFontSize(double size) {
    m_minimumFontSize = std::max(0.0, size);
    textChanged();
}

void UILabel::setAttributedText(std::optional<NSAttributedString> text) {
    m_attributed = std::move(text);
    m_text = m_attributed ? m_attributed->string() : std::string();
    textChanged();
}

// The label's looks fill in what the attributed text leaves open.
NSAttributedString UILabel::effectiveText(double fontSize) const {
    NSParagraphStyle style;
    style.alignment = m_alignment;
    style.lineBreakMode = m_breakMode;
    NSAttributes base = {{NSFontAttributeName, m_font.fontWithSize(fontSize)},
                         {NSForegroundColorAttributeName, m_textColor},
                         {NSParagraphStyleAttributeName, style}};
    if (!m_attributed)
        return NSAttributedString(m_text, base);
    // The label's attributes cover the whole string first and each run then writes its own over
    // them, so the order decides which win.
    NSMutableAttributedString text(m_attributed->string(), base);
    for (const auto& run : m_attributed->runs())
        text.addAttributes(run.attributes, run.range);
    return text;
}

const platform::TextLayout& UILabel::layoutFor(CGRect rect) {
    // Only the size is compared, so every other input of the layout has to come through
    // textChanged.
    if (m_cached && m_cachedFor == rect.size)
        return *m_cached;
    platform::TextLayout::Options options;
    options.width = rect.size.width;
    options.height = rect.size.height;
    options.maxLines = m_lines;
    options.lineBreakMode = m_breakMode;
    options.alignment = m_alignment;
    double size = m_font.pointSize();
    // Shrinking is for single lines. At 17 points, with text 200 wide in 150, 17 * 150 / 200 =
    // 12.75 is rounded down to the half point 12.5, unless the smallest allowed size is larger.
    // With neither minimum set, smallest becomes the full size and the text is not shrunk.
    if (m_adjustsFont && m_lines == 1 && rect.size.width > 0) {
        platform::TextLayout natural(effectiveText(size), {});
        if (natural.size().width > rect.size.width) {
            double smallest = std::max(m_minimumScale * size, m_minimumFontSize);
            if (smallest <= 0)
                smallest = size;
            size = std::max(smallest, std::floor(size * rect.size.width / natural.size().width * 2) / 2);
        }
    }
    m_cached = std::make_unique<platform::TextLayout>(effectiveText(size), options);
    m_cachedFor = rect.size;
    m_cachedFontSize = size;
    ++m_layoutsMade;
    return *m_cached;
}

// One line is measured at its natural width, whatever was offered; otherwise the text wraps at the
// offered width. Rounding up keeps a fraction of a point from being lost: 80.2 by 20.3 gives 81 by
// 21.
CGSize UILabel::sizeThatFits(CGSize size) const {
    platform::TextLayout::Options options;
    options.width = size.width > 0 ? size.width : -1;
    options.maxLines = m_lines;
    options.lineBreakMode = m_lines == 1 ? NSLineBreakMode::ByClipping : m_breakMode;
    if (m_lines == 1)
        options.width = -1;
    platform::TextLayout layout(effectiveText(m_font.pointSize()), options);
    CGSize s = layout.size();
    if (size.width > 0 && m_lines != 1)
        s.width = std::min(s.width, size.width);
    return {std::ceil(s.width), std::ceil(s.height)};
}

CGRect UILabel::textRectForBounds(CGRect bounds, int) const {
    return bounds;
}

void UILabel::drawRect(CGRect) {
    drawTextInRect(textRectForBounds(bounds(), m_lines));
}

void UILabel::drawTextInRect(CGRect rect) {
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context || m_text.empty())
        return;
    const platform::TextLayout& layout = layoutFor(rect);
    double y = rect.origin.y + (rect.size.height - layout.size().height) / 2;
    if (m_cachedFontSize != m_font.pointSize() && layout.lineCount() == 1) {
        // A shrunk single line keeps the place of the full-size line as asked.
        double fullHeight = m_font.ascender() - m_font.descender();
        // With an ascender of 16, a descender of -4 and a height of 40, the full-size line starts
        // at 10 and has its baseline at 26; a shrunk layout with its baseline at 12 is then drawn
        // from 14. AlignCenters keeps the centred y.
        double fullTop = rect.origin.y + (rect.size.height - fullHeight) / 2;
        if (m_baseline == UIBaselineAdjustment::AlignBaselines)
            y = fullTop + m_font.ascender() - layout.firstBaseline();
        else if (m_baseline == UIBaselineAdjustment::None)
            y = fullTop;
    }
    // The saved state keeps the shadow from reaching later drawing in the same context.
    context->saveGState();
    if (m_shadowColor)
        context->setShadowWithColor(m_shadowOffset, 0, *m_shadowColor);
    layout.draw(*context, {rect.origin.x, y}, rect.size.width);
    context->restoreGState();
}
