/*
 * Draws one lyric line in one of four ways, chosen by the line type. The setters store the text,
 * type, fraction and line number and ask for a redraw; drawRect then picks the routine. Text is
 * laid out afresh at each drawing, and the two sung styles share slidingX, so they move alike for
 * the same text and fraction.
 */
#include "ui/Common/Lyric/VLLyricLabel.h"

#include "platform/graphics/CTLine.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIGraphics.h"

namespace {

const UIColor kSungColor = UIColor::colorWithRed(255 / 255.0, 239 / 255.0, 38 / 255.0, 1);

std::shared_ptr<CTLine> georgiaLine(const std::string& text, double size, const UIColor& color) {
    return CTLine::createWithAttributedString(
        NSAttributedString(text, {{NSFontAttributeName, VLLyricLabel::lineFont(size)},
                                  {NSForegroundColorAttributeName, color}}));
}

} // namespace

UIFont VLLyricLabel::lineFont(double size) {
    return UIFont::fontWithName("Georgia", size);
}

VLLyricLabel::VLLyricLabel(CGRect frame) : UIView(frame) {
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
}

void VLLyricLabel::setLyricString(std::optional<std::string> text, int32_t lineNum) {
    m_lyricString = std::move(text);
    m_lineIndex = lineNum;
    setNeedsDisplay();
}

// The text is left alone, so a line can show the count-down and then return to its words. Only the
// values the type uses are kept: a normal line loses its fraction, a sung line its count.
void VLLyricLabel::updateLyricLineType(int type, double percent, int count, int32_t lineNum) {
    m_lineType = type;
    m_lineIndex = lineNum;
    if (type == kCountDown) {
        m_count = count;
        m_hightPercent = 0;
    } else if (type == kNormal) {
        m_count = 0;
        m_hightPercent = 0;
    } else if (type == kHighlight || type == kScroll) {
        m_hightPercent = percent;
        m_count = 0;
    }
    setNeedsDisplay();
}

double VLLyricLabel::getAlphaWithIndex(int32_t lineNum) {
    switch (lineNum) {
    case 1:
    case 7:
        return 0.2;
    case 2:
    case 6:
        return 0.5;
    case 3:
    case 5:
        return 0.8;
    default:
        return 1;
    }
}

double VLLyricLabel::slidingX(double w, double L, double percent) {
    // In single precision, as the label has always measured.
    const float width = static_cast<float>(w), label = static_cast<float>(L);
    const float sung = width * static_cast<float>(percent);
    // A text that fits is centred. A longer one stays at 0 until the sung part comes within 40
    // points of the right edge, then moves to hold it there, and stops when its end is flush. For
    // a text of 500 in a label of 300, a fraction of 0.5 gives 0, 0.6 gives -40, 0.9 gives -190
    // and 0.95 gives -200.
    if (sung > label - 40 && width >= label)
        return width - sung >= 40 ? label - 40 - sung : label - width;
    return width <= label ? (label - width) / 2 : 0;
}

void VLLyricLabel::drawRect(CGRect) {
    // The text routines dereference the string, so they must not be reached without one. The
    // count-down needs no text.
    if (!m_lyricString && m_lineType != kCountDown)
        return;
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    switch (m_lineType) {
    case kCountDown:
        drawCountDownWithContext(*context);
        break;
    case kNormal:
        drawNormalWithContext(*context);
        break;
    case kHighlight:
        drawHighLightWithContext(*context);
        break;
    case kScroll:
        drawScrollWithContext(*context);
        break;
    default:
        break;
    }
}

void VLLyricLabel::drawCountDownWithContext(CGContext& context) {
    for (int i = 0; i < m_count; ++i) {
        // Centres lie 20 points apart, so a count of 3 puts dots at 15, 35 and 55. The smaller
        // blue disc leaves a white rim one point wide.
        const double cx = 15 + 20 * i, cy = 15;
        context.setFillColor(UIColor::whiteColor());
        context.fillEllipseInRect(CGRectMake(cx - 5, cy - 5, 10, 10));
        context.setFillColor(UIColor::colorWithRed(0.38, 0.48, 0.84, 1));
        context.fillEllipseInRect(CGRectMake(cx - 4, cy - 4, 8, 8));
    }
}

namespace {

// Text stands upright in a space flipped upward, its box centred vertically.
void drawUpright(CGContext& context, const CTLine& line, double x, double labelHeight) {
    context.saveGState();
    context.translateCTM(0, labelHeight);
    context.scaleCTM(1, -1);
    context.setTextMatrix(CGAffineTransformIdentity);
    // The position is that of the baseline, measured from the bottom after the flip: with a height
    // of 30 and ascent plus descent of 22 it is 4.
    context.setTextPosition(x, (labelHeight - (line.ascent() + line.descent())) / 2);
    line.draw(context);
    context.restoreGState();
}

void setLyricShadow(CGContext& context) {
    context.setShadowWithColor({1, 2}, 4, UIColor::colorWithRed(72 / 255.0, 72 / 255.0, 72 / 255.0, 1));
}

} // namespace

void VLLyricLabel::drawNormalWithContext(CGContext& context) {
    const double alpha = getAlphaWithIndex(m_lineIndex);
    auto line = georgiaLine(*m_lyricString, 17, UIColor::colorWithWhite(1, alpha));
    const double w = line->width(), L = bounds().size.width;
    context.saveGState();
    setLyricShadow(context);
    // A line wider than the label starts at its left edge, as there is no sung part to follow.
    drawUpright(context, *line, w <= L ? (L - w) / 2 : 0, bounds().size.height);
    context.restoreGState();
}

void VLLyricLabel::drawHighLightWithContext(CGContext& context) {
    auto white = georgiaLine(*m_lyricString, 20, UIColor::whiteColor());
    const double w = white->width();
    const double x = slidingX(w, bounds().size.width, m_hightPercent);
    // The shadow is confined to this saved state, so the coloured copy drawn over the white one
    // does not cast it a second time.
    context.saveGState();
    setLyricShadow(context);
    drawUpright(context, *white, x, bounds().size.height);
    context.restoreGState();
    context.saveGState();
    // The coloured copy starts at the same x and is cut at the sung width. A text of 200 in a
    // label of 300, a quarter sung, starts at 50 and is coloured from 50 to 100.
    context.clipToRect(CGRectMake(x, 0, m_hightPercent * w, bounds().size.height));
    drawUpright(context, *georgiaLine(*m_lyricString, 20, kSungColor), x, bounds().size.height);
    context.restoreGState();
}

void VLLyricLabel::drawScrollWithContext(CGContext& context) {
    auto line = georgiaLine(*m_lyricString, 20, kSungColor);
    // The fraction only moves the line here; the colour is the same over its whole length.
    const double x = slidingX(line->width(), bounds().size.width, m_hightPercent);
    context.saveGState();
    setLyricShadow(context);
    drawUpright(context, *line, x, bounds().size.height);
    context.restoreGState();
}
