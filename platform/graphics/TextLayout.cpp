/*
 * Lays out an attributed string with Pango, then measures, draws and hit-tests it. The constructor
 * does all the layout: it sets attributes, wrapping and ellipsis, records the resulting lines, and
 * works out how many are visible and their size. The other methods read that state, and the
 * recorded lines point into m_layout, so the layout must not change afterwards. Pango counts UTF-8
 * bytes and its own integer units, while callers use UTF-16 indexes and points, so values are
 * converted on the way in and out. Alignment is never given to Pango; lineOffset applies it.
 */
#include "platform/graphics/TextLayout.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/TextSystem.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/Utf16.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// A double, so that dividing Pango's integer units keeps the fraction.
constexpr double kUnit = PANGO_SCALE;

CGRect toRect(const PangoRectangle& r) {
    return CGRectMake(r.x / kUnit, r.y / kUnit, r.width / kUnit, r.height / kUnit);
}

// Pango copies attributes freely. Each copy gets its own heap-held shared_ptr, which keeps the
// picture alive until destroyImage frees that one.
gpointer copyImage(gconstpointer data) {
    return new std::shared_ptr<UIImage>(*static_cast<const std::shared_ptr<UIImage>*>(data));
}

void destroyImage(gpointer data) {
    delete static_cast<std::shared_ptr<UIImage>*>(data);
}

// An attachment stands in for its character with a box of the line's height.
PangoAttribute* attachmentAttribute(const NSTextAttachment& attachment, const UIFont& font) {
    const auto& m = TextSystem::current().metrics(font);
    double lineHeight = m.ascent + m.descent;
    CGSize size = attachment.size;
    // If either side is missing, both are replaced, giving a square as high as the line.
    if (size.width <= 0 || size.height <= 0)
        size = {lineHeight, lineHeight};
    PangoRectangle rect;
    rect.x = 0;
    rect.width = static_cast<int>(std::lround(size.width * kUnit));
    rect.height = static_cast<int>(std::lround(size.height * kUnit));
    // Measured from the baseline, with up negative, to centre the box in the line. With ascent 12,
    // descent 4 and a box 10 high, y is -12 + (16 - 10) / 2 = -9, so the box spans -9 to 1 around
    // the line's middle at -4.
    rect.y = static_cast<int>(std::lround((-m.ascent + (lineHeight - size.height) / 2) * kUnit));
    auto* data = new std::shared_ptr<UIImage>(attachment.image);
    return pango_attr_shape_new_with_data(&rect, &rect, data, copyImage, destroyImage);
}

// start and end are byte offsets, end exclusive. The list takes ownership of the attribute, so
// callers must not free it.
void insertAttribute(PangoAttrList* list, PangoAttribute* attribute, size_t start, size_t end) {
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attribute);
}

// The caller owns the returned list and must unref it.
PangoAttrList* attributeList(const NSAttributedString& text) {
    PangoAttrList* list = pango_attr_list_new();
    const std::string& s = text.string();
    for (const auto& run : text.runs()) {
        // Run ranges count UTF-16 units but Pango wants bytes: "é" is one unit and two bytes, so
        // the numbers differ after any non-ASCII character.
        size_t start = Utf16::byteOffset(s, run.range.location);
        size_t end = Utf16::byteOffset(s, run.range.location + run.range.length);
        // Only sizes attachments in a run without a font; such text takes the layout's own
        // default, which is the same font. The font must be read before the attachment below uses
        // it.
        UIFont font = UIFont::systemFontOfSize(12);
        if (auto it = run.attributes.find(NSFontAttributeName); it != run.attributes.end()) {
            if (const auto* f = std::get_if<UIFont>(&it->second)) {
                font = *f;
                PangoFontDescription* desc = font.createDescription();
                insertAttribute(list, pango_attr_font_desc_new(desc), start, end);
                pango_font_description_free(desc);
            }
        }
        if (auto it = run.attributes.find(NSForegroundColorAttributeName); it != run.attributes.end()) {
            if (const auto* c = std::get_if<UIColor>(&it->second)) {
                // Maps 0..1 to Pango's 16-bit range, so 1 becomes 65535. Values outside 0..1 would
                // not fit the type.
                auto channel = [](double v) { return static_cast<guint16>(std::lround(v * 65535)); };
                insertAttribute(
                    list,
                    pango_attr_foreground_new(channel(c->red()), channel(c->green()), channel(c->blue())),
                    start, end);
                // Pango takes an alpha of 0 as not set and would draw the text opaque, so a fully
                // clear colour is given 1 of 65535 instead.
                insertAttribute(list,
                                pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(c->alpha()))),
                                start, end);
            }
        }
        if (auto it = run.attributes.find(NSAttachmentAttributeName); it != run.attributes.end()) {
            if (const auto* a = std::get_if<NSTextAttachment>(&it->second)) {
                // One shape per character, so each attachment character gets its own box.
                for (unsigned long i = 0; i < run.range.length; ++i) {
                    size_t cs = Utf16::byteOffset(s, run.range.location + i);
                    size_t ce = Utf16::byteOffset(s, run.range.location + i + 1);
                    // A unit that covers no bytes gets no box, since an empty span has no
                    // character to replace.
                    if (ce > cs)
                        insertAttribute(list, attachmentAttribute(*a, font), cs, ce);
                }
            }
        }
    }
    return list;
}

// The first run's style serves the whole text; styles on later runs are not looked at.
NSParagraphStyle paragraphStyleOf(const NSAttributedString& text) {
    if (text.runs().empty())
        return {};
    const auto& attributes = text.runs().front().attributes;
    if (auto it = attributes.find(NSParagraphStyleAttributeName); it != attributes.end())
        if (const auto* p = std::get_if<NSParagraphStyle>(&it->second))
            return *p;
    return {};
}

bool truncates(NSLineBreakMode mode) {
    return mode == NSLineBreakMode::ByTruncatingHead || mode == NSLineBreakMode::ByTruncatingMiddle ||
           mode == NSLineBreakMode::ByTruncatingTail;
}

PangoEllipsizeMode ellipsizeFor(NSLineBreakMode mode) {
    switch (mode) {
    case NSLineBreakMode::ByTruncatingHead:
        return PANGO_ELLIPSIZE_START;
    case NSLineBreakMode::ByTruncatingMiddle:
        return PANGO_ELLIPSIZE_MIDDLE;
    default:
        return PANGO_ELLIPSIZE_END;
    }
}

} // namespace

// An option that is set wins over the text's paragraph style, which supplies the rest.
TextLayout::TextLayout(const NSAttributedString& text, const Options& options) {
    NSParagraphStyle style = paragraphStyleOf(text);
    NSLineBreakMode mode = options.lineBreakMode.value_or(style.lineBreakMode);
    m_alignment = options.alignment.value_or(style.alignment);
    double spacing = options.lineSpacing.value_or(style.lineSpacing);
    m_text = text.string();
    m_width = options.width;

    m_layout = pango_layout_new(TextSystem::current().context());
    PangoFontDescription* desc = UIFont::systemFontOfSize(12).createDescription();
    pango_layout_set_font_description(m_layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(m_layout, m_text.c_str(), static_cast<int>(m_text.size()));
    PangoAttrList* list = attributeList(text);
    pango_layout_set_attributes(m_layout, list);
    pango_attr_list_unref(list);
    // Negative spacing counts as none.
    pango_layout_set_spacing(m_layout, static_cast<int>(std::lround(std::max(0.0, spacing) * kUnit)));

    // Such a line is given no width, so it runs on past the box instead of wrapping at its edge.
    bool singleClippedLine = options.maxLines == 1 && mode == NSLineBreakMode::ByClipping;
    if (options.width > 0 && !singleClippedLine) {
        pango_layout_set_width(m_layout, static_cast<int>(std::lround(options.width * kUnit)));
        pango_layout_set_wrap(m_layout, mode == NSLineBreakMode::ByCharWrapping ? PANGO_WRAP_CHAR
                                                                                : PANGO_WRAP_WORD_CHAR);
        bool ellipsize = truncates(mode) || options.truncateLastLine;
        // An ellipsis is set only together with a limit. Pango's default height allows one line
        // per paragraph once ellipsizing is on, so without a limit wrapped text would shrink to
        // single lines.
        bool limited = options.maxLines > 0 || options.height > 0;
        if (ellipsize && limited) {
            pango_layout_set_ellipsize(m_layout, truncates(mode) ? ellipsizeFor(mode) : PANGO_ELLIPSIZE_END);
            // Pango reads a negative height as lines per paragraph and a positive one as a
            // distance. With maxLines 2, two long paragraphs can still give four lines, which is
            // why the visible count is capped again below.
            if (options.maxLines > 0)
                pango_layout_set_height(m_layout, -options.maxLines);
            else
                pango_layout_set_height(m_layout, static_cast<int>(std::lround(options.height * kUnit)));
        }
    }

    PangoLayoutIter* iter = pango_layout_get_iter(m_layout);
    // A layout has at least one line even for empty text, so the body can run before the first
    // advance.
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        // Borrowed from the layout, which keeps it valid; it is not unreferenced here.
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        Line info;
        info.line = line;
        info.logical = toRect(logical);
        // Horizontal placement comes from lineOffset alone; keeping Pango's x would shift the line
        // twice.
        info.logical.origin.x = 0;
        info.baseline = pango_layout_iter_get_baseline(iter) / kUnit;
        info.startIndex = Utf16::indexOfByte(m_text, static_cast<size_t>(line->start_index));
        m_lines.push_back(info);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);

    m_visibleLines = static_cast<int>(m_lines.size());
    if (options.maxLines > 0)
        m_visibleLines = std::min(m_visibleLines, options.maxLines);
    if (options.height > 0) {
        int fitting = 0;
        // Half a point of slack absorbs rounding: in a height of 36, a line ending at 36.4 still
        // fits and one ending at 36.6 does not. The first line stays visible even when the box is
        // too short for it.
        while (fitting < m_visibleLines && CGRectGetMaxY(m_lines[fitting].logical) <= options.height + 0.5)
            ++fitting;
        m_visibleLines = std::max(1, fitting);
    }
    double width = 0;
    for (int i = 0; i < m_visibleLines; ++i)
        width = std::max(width, m_lines[i].logical.size.width);
    double height = m_visibleLines > 0 ? CGRectGetMaxY(m_lines[m_visibleLines - 1].logical) : 0;
    // Empty text measures no height, though its one line keeps the font's height for the caret.
    if (m_text.empty())
        height = 0;
    m_size = {width, height};
}

TextLayout::~TextLayout() {
    g_object_unref(m_layout);
}

// Text can be cut in two ways: lines left out by the visible count, or an ellipsis placed by
// Pango.
bool TextLayout::isTruncated() const {
    return m_visibleLines < static_cast<int>(m_lines.size()) || pango_layout_is_ellipsized(m_layout);
}

// A negative boxWidth means the layout's own width, and if that is negative too, lines start at 0.
// A line of 60 in a box of 100 moves by 20 when centred and 40 when right-aligned. A wider line
// gives a negative offset and overhangs, by 10 on each side for 120 centred in 100. Justified and
// natural text starts at the left.
double TextLayout::lineOffset(const Line& line, double boxWidth) const {
    if (boxWidth < 0)
        boxWidth = m_width;
    if (boxWidth < 0)
        return 0;
    double room = boxWidth - line.logical.size.width;
    switch (m_alignment) {
    case NSTextAlignment::Center:
        return room / 2;
    case NSTextAlignment::Right:
        return room;
    default:
        return 0;
    }
}

CGRect TextLayout::inkRect(double boxWidth) const {
    CGRect ink = CGRectZero;
    for (int i = 0; i < m_visibleLines; ++i) {
        PangoRectangle r;
        pango_layout_line_get_extents(m_lines[i].line, &r, nullptr);
        // Pango gives a line's ink relative to its baseline, so the baseline is added to reach
        // layout coordinates.
        CGRect rect = CGRectOffset(toRect(r), lineOffset(m_lines[i], boxWidth), m_lines[i].baseline);
        ink = CGRectUnion(ink, rect);
    }
    return ink;
}

void TextLayout::draw(CGContext& context, CGPoint origin, double boxWidth) const {
    if (m_text.empty())
        return;
    // Ink can reach outside the logical box, as with slanted letters, so the bounds join both and
    // add 2 points on each side.
    CGRect bounds = CGRectOffset(
        CGRectUnion(inkRect(boxWidth), CGRectMake(0, 0, m_size.width, m_size.height)), origin.x, origin.y);
    context.paint(CGRectInset(bounds, -2, -2), [&] {
        cairo_t* cr = context.cairo();
        cairo_save(cr);
        // Black is for text without a colour attribute; Pango overrides it where a run has one.
        // The restore below puts the caller's source back.
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (int i = 0; i < m_visibleLines; ++i) {
            const Line& line = m_lines[i];
            // Pango draws a line from the left end of its baseline, not from its top corner.
            cairo_move_to(cr, origin.x + lineOffset(line, boxWidth), origin.y + line.baseline);
            pango_cairo_show_layout_line(cr, line.line);
        }
        cairo_restore(cr);
    });
}

// Returns the UTF-16 index of the character under the point, or -1 when it is beside a line's
// text, between lines or below the last visible one. trailing is ignored, so either half of a
// character gives that character.
long TextLayout::characterIndexAtPoint(CGPoint point, double boxWidth) const {
    for (int i = 0; i < m_visibleLines; ++i) {
        const Line& line = m_lines[i];
        if (point.y < line.logical.origin.y || point.y >= CGRectGetMaxY(line.logical))
            continue;
        double x = point.x - lineOffset(line, boxWidth);
        if (x < 0 || x >= line.logical.size.width)
            return -1;
        int index = 0, trailing = 0;
        if (!pango_layout_line_x_to_index(line.line, static_cast<int>(std::lround(x * kUnit)), &index,
                                          &trailing))
            return -1;
        return static_cast<long>(Utf16::indexOfByte(m_text, static_cast<size_t>(index)));
    }
    return -1;
}

// Gives a zero-width rectangle at the leading edge of the character, as tall as its line. The line
// is sought among all lines, including those past the visible count.
CGRect TextLayout::caretRectForIndex(unsigned long index, double boxWidth) const {
    if (m_lines.empty())
        return CGRectZero;
    size_t byte = Utf16::byteOffset(m_text, index);
    int lineNumber = 0, xPango = 0;
    pango_layout_index_to_line_x(m_layout, static_cast<int>(byte), 0, &lineNumber, &xPango);
    lineNumber = std::clamp(lineNumber, 0, static_cast<int>(m_lines.size()) - 1);
    const Line& line = m_lines[static_cast<size_t>(lineNumber)];
    double x = xPango / kUnit + lineOffset(line, boxWidth);
    return CGRectMake(x, line.logical.origin.y, 0, line.logical.size.height);
}

} // namespace platform
