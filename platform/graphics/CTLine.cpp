/*
 * Wraps a text layout held to one clipped line, reads its metrics from that layout, and draws it
 * with the baseline at the context's text position.
 */
#include "platform/graphics/CTLine.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/TextLayout.h"

#include <cairo.h>

std::shared_ptr<CTLine> CTLine::createWithAttributedString(const NSAttributedString& text) {
    return std::shared_ptr<CTLine>(new CTLine(text));
}

CTLine::CTLine(const NSAttributedString& text) {
    platform::TextLayout::Options options;
    options.maxLines = 1;
    options.lineBreakMode = NSLineBreakMode::ByClipping;
    m_layout = std::make_unique<platform::TextLayout>(text, options);
}

CTLine::~CTLine() = default;

double CTLine::width() const {
    return m_layout->size().width;
}

double CTLine::ascent() const {
    return m_layout->firstBaseline();
}

double CTLine::descent() const {
    if (m_layout->lines().empty())
        return 0;
    // Descent is measured from the baseline down to the bottom of the line's logical box.
    const auto& line = m_layout->lines().front();
    return CGRectGetMaxY(line.logical) - line.baseline;
}

double CTLine::getTypographicBounds(double* ascentOut, double* descentOut, double* leadingOut) const {
    if (ascentOut)
        *ascentOut = ascent();
    if (descentOut)
        *descentOut = descent();
    if (leadingOut)
        *leadingOut = 0;
    return width();
}

void CTLine::draw(CGContext& context) const {
    CGPoint position = context.textPosition();
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    // Cairo applies the latest transform to coordinates first, so glyphs are flipped, then go
    // through the text matrix, then move to the text position.
    cairo_translate(cr, position.x, position.y);
    CGAffineTransform t = context.textMatrix();
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr, &m);
    cairo_scale(cr, 1, -1);
    // Raising the layout by its ascent puts the baseline at y 0, the line the flip mirrors about.
    m_layout->draw(context, {0, -ascent()});
    cairo_restore(cr);
}
