/*
 * Shows mark-up as styled text and reports taps on its links. The setters store their value and
 * drop the cached layout, which is built again when drawing or hit testing next needs it. Drawing
 * and hit testing share that layout, so a tap is matched against the lines as drawn. Measuring
 * builds a separate layout and needs no view.
 */
#include "platform/ui/RichTextLabel.h"

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/RichTextMarkup.h"
#include "platform/ui/UITouch.h"

#include <cmath>

RichTextLabel::RichTextLabel(CGRect frame) : UIView(frame) {
    setOpaque(false);
    // Lines wrap to the width, so a resized label must be drawn anew instead of having its old
    // picture stretched.
    setContentMode(UIViewContentMode::Redraw);
}

RichTextLabel::~RichTextLabel() = default;

void RichTextLabel::changed() {
    m_layout.reset();
    setNeedsDisplay();
}

void RichTextLabel::setText(const std::string& markup) {
    m_markup = markup;
    changed();
}

std::string RichTextLabel::plainText() const {
    return RichTextMarkup::plainText(m_markup);
}

void RichTextLabel::setFont(const UIFont& font) {
    m_font = font;
    changed();
}

void RichTextLabel::setTextColor(const UIColor& color) {
    m_color = color;
    changed();
}

void RichTextLabel::setLinkColor(const UIColor& color) {
    m_linkColor = color;
    changed();
}

void RichTextLabel::setLineSpacing(double spacing) {
    m_lineSpacing = spacing;
    changed();
}

void RichTextLabel::setLineBreakMode(NSLineBreakMode mode) {
    // Modes other than character wrapping, the truncating ones included, become word wrapping.
    m_mode = mode == NSLineBreakMode::ByCharWrapping ? mode : NSLineBreakMode::ByWordWrapping;
    changed();
}

void RichTextLabel::setTextAlignment(NSTextAlignment alignment) {
    m_alignment = alignment;
    changed();
}

NSAttributedString RichTextLabel::attributed() const {
    NSParagraphStyle style;
    style.alignment = m_alignment;
    style.lineSpacing = m_lineSpacing;
    style.lineBreakMode = m_mode;
    return RichTextMarkup::attributedString(m_markup, m_font, m_color, m_linkColor, style);
}

// The cache is keyed on width alone, since other inputs go through changed(). The returned
// reference holds only until the next setter call or rebuild.
const platform::TextLayout& RichTextLabel::layout() {
    double width = bounds().size.width;
    if (!m_layout || m_layoutWidth != width) {
        platform::TextLayout::Options options;
        options.width = width;
        m_layout = std::make_unique<platform::TextLayout>(attributed(), options);
        m_layoutWidth = width;
    }
    return *m_layout;
}

CGSize RichTextLabel::sizeForText(const std::string& markup, double width, const UIFont& font,
                                  double lineSpacing, NSLineBreakMode mode) {
    NSParagraphStyle style;
    style.lineSpacing = lineSpacing;
    style.lineBreakMode = mode;
    platform::TextLayout::Options options;
    options.width = width;
    // Colours do not affect the size, so black stands in for both.
    platform::TextLayout layout(
        RichTextMarkup::attributedString(markup, font, UIColor::blackColor(), UIColor::blackColor(), style),
        options);
    // Rounded up so that a frame of this size does not cut the last line: a height of 35.2 becomes
    // 36.
    return {std::ceil(layout.size().width), std::ceil(layout.size().height)};
}

std::string RichTextLabel::escape(const std::string& text) {
    return RichTextMarkup::escape(text);
}

CGSize RichTextLabel::sizeThatFits(CGSize size) const {
    // With no positive width offered, the current width is used.
    return sizeForText(m_markup, size.width > 0 ? size.width : bounds().size.width, m_font, m_lineSpacing,
                       m_mode);
}

void RichTextLabel::drawRect(CGRect) {
    if (CGContext* context = UIGraphicsGetCurrentContext())
        layout().draw(*context, {0, 0}, bounds().size.width);
}

std::string RichTextLabel::linkAtPoint(CGPoint point) {
    return linkUnder(point).value_or(std::string());
}

// A link's href may be empty ("<a href=''>"): it is still a link.
std::optional<std::string> RichTextLabel::linkUnder(CGPoint point) {
    long index = layout().characterIndexAtPoint(point, bounds().size.width);
    if (index < 0)
        return std::nullopt;
    // Built from the same fields as the layout, so the character index means the same position in
    // both.
    NSAttributedString text = attributed();
    auto attributes = text.attributesAtIndex(static_cast<unsigned long>(index));
    auto it = attributes.find(NSLinkAttributeName);
    if (it == attributes.end())
        return std::nullopt;
    return std::get<std::string>(it->second);
}

void RichTextLabel::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    // An empty optional means no link was pressed, which differs from a pressed link with an empty
    // href. Touches that start off a link go on to the base class.
    m_pressedLink = touches.empty() ? std::nullopt : linkUnder(touches.front()->locationInView(this));
    if (!m_pressedLink)
        UIView::touchesBegan(touches, event);
}

void RichTextLabel::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    if (!m_pressedLink || touches.empty()) {
        UIView::touchesEnded(touches, event);
        return;
    }
    auto link = linkUnder(touches.front()->locationInView(this));
    // Compared by href, so sliding to another link with the same target still counts. Equality
    // also proves that link holds a value, because m_pressedLink was checked above.
    bool same = link == m_pressedLink;
    // Cleared before the handler runs, which may change the label.
    m_pressedLink.reset();
    if (same && onLinkTapped)
        onLinkTapped(*link);
}
