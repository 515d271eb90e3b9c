/*
 * Draws paths, pictures, gradients and shadows on a Cairo surface, in user units that the
 * constructor scales to device pixels. State lives in two places: Cairo holds the matrix, clip,
 * path and line settings, while m_state holds colours, alpha and shadow, and the save and restore
 * calls move both together. Paths, pictures and gradients all reach the surface through paint,
 * which runs a drawing callback either directly or into a group that is then put on with its
 * shadow and alpha. The current path is not part of the saved state, and drawing or clipping uses
 * it up.
 */
#include "platform/graphics/CGContext.h"

#include "platform/graphics/BoxBlur.h"
#include "platform/graphics/DevicePlacement.h"
#include "platform/graphics/PictureResampler.h"
#include "platform/graphics/UIImage.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// The fields go over in order because Cairo also computes x' = xx x + xy y + x0, so b is yx and c
// is xy.
cairo_matrix_t toCairo(const CGAffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

CGAffineTransform fromCairo(const cairo_matrix_t& m) {
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

// Sets the gradient's stops on a Cairo pattern.
void addStops(cairo_pattern_t* pattern, const CGGradient& gradient) {
    for (size_t i = 0; i < gradient.colors.size(); ++i) {
        const UIColor& c = gradient.colors[i];
        cairo_pattern_add_color_stop_rgba(pattern, gradient.locationAt(i), c.red(), c.green(), c.blue(),
                                          c.alpha());
    }
}

bool isWholePicture(CGRect src, const UIImage& image) {
    return src.origin.x == 0 && src.origin.y == 0 && src.size.width == image.pixelWidth() &&
           src.size.height == image.pixelHeight();
}

// Where a picture drawn scaled and upright lands on whole device pixels;
// none for unscaled draws too, which the general path copies as they are.
std::optional<platform::DevicePlacement> scaledPlacement(cairo_t* cr, CGRect rect, const UIImage& image) {
    auto place = platform::DevicePlacement::of(cr, rect);
    if (place && place->width == image.pixelWidth() && place->height == image.pixelHeight())
        return std::nullopt;
    return place;
}

// The part of a copy at place that the clip can show.
platform::PictureResampler::Part shownPart(cairo_t* cr, const platform::DevicePlacement& place) {
    double x0, y0, x1, y1;
    // Clip extents come back in user space, so the matrix is set to identity to read them in
    // device pixels, then put back.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_restore(cr);
    // Rounding goes outwards so that partly covered pixels are kept: with left at 10 and a clip
    // from 30.5 to 60.2, the part runs from 20 to 51. A clip that misses the copy gives an end at
    // or before the start.
    return {std::max(0, static_cast<int>(std::floor(x0 - place.left))),
            std::max(0, static_cast<int>(std::floor(y0 - place.top))),
            std::min(place.width, static_cast<int>(std::ceil(x1 - place.left))),
            std::min(place.height, static_cast<int>(std::ceil(y1 - place.top)))};
}

// A group is as large as the clip: held to the whole device pixels around
// what is drawn (a point more for smoothed edges), it costs what the drawing
// covers rather than the screen, and a pixel-aligned clip is cut for free.
void clipToDevicePixelsAround(cairo_t* cr, CGRect bounds) {
    bounds = CGRectStandardize(CGRectInset(bounds, -1, -1));
    // Without usable bounds the clip stays as it was, which makes the group larger but loses no
    // drawing.
    if (CGRectIsEmpty(bounds) || !std::isfinite(bounds.size.width) || !std::isfinite(bounds.size.height))
        return;
    // All four corners are mapped, since under a turn any of them can be the outermost.
    double x[] = {bounds.origin.x, CGRectGetMaxX(bounds)}, y[] = {bounds.origin.y, CGRectGetMaxY(bounds)};
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (double px : x)
        for (double py : y) {
            double dx = px, dy = py;
            cairo_user_to_device(cr, &dx, &dy);
            left = std::min(left, dx);
            right = std::max(right, dx);
            top = std::min(top, dy);
            bottom = std::max(bottom, dy);
        }
    // Cairo's save does not cover the path, so the rectangle laid out in device pixels outlives
    // the restore. Clipping must come after it, or the restore would undo the clip.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, std::floor(left), std::floor(top), std::ceil(right) - std::floor(left),
                    std::ceil(bottom) - std::floor(top));
    cairo_restore(cr);
    cairo_clip(cr);
}

} // namespace

// Holds its own reference to the surface until the destructor. A scale that is zero, negative or
// NaN becomes 1, so the later division by m_scale in getCTM is defined.
CGContext::CGContext(cairo_surface_t* surface, double scale) : m_surface(cairo_surface_reference(surface)) {
    m_scale = scale > 0 ? scale : 1;
    m_cr = cairo_create(m_surface);
    cairo_scale(m_cr, m_scale, m_scale);
}

CGContext::~CGContext() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

void CGContext::saveGState() {
    cairo_save(m_cr);
    m_saved.push_back(m_state);
}

// An unmatched restore is ignored; passed on, it would put the Cairo context in an error state in
// which it stops drawing.
void CGContext::restoreGState() {
    if (m_saved.empty())
        return;
    cairo_restore(m_cr);
    m_state = m_saved.back();
    m_saved.pop_back();
}

void CGContext::translateCTM(double tx, double ty) {
    cairo_translate(m_cr, tx, ty);
}
void CGContext::scaleCTM(double sx, double sy) {
    // A zero factor would make the matrix singular, which Cairo treats as a lasting error on the
    // context, so the call is dropped.
    if (sx != 0 && sy != 0)
        cairo_scale(m_cr, sx, sy);
}
void CGContext::rotateCTM(double angle) {
    cairo_rotate(m_cr, angle);
}

// The new transform acts before the current matrix. Singular and non-finite ones are dropped for
// the same reason as zero scales.
void CGContext::concatCTM(const CGAffineTransform& t) {
    double det = t.a * t.d - t.b * t.c;
    if (det == 0 || !std::isfinite(det))
        return;
    cairo_matrix_t m = toCairo(t);
    cairo_transform(m_cr, &m);
}

// Takes the constructor's scale off again, so callers see only their own transforms: at scale 2, a
// move by 10 is stored as 20 and returned as 10.
CGAffineTransform CGContext::getCTM() const {
    cairo_matrix_t m;
    cairo_get_matrix(m_cr, &m);
    return CGAffineTransformConcat(fromCairo(m), CGAffineTransformMakeScale(1 / m_scale, 1 / m_scale));
}

// Replaces the current path. Clips only ever intersect, so the area can grow back only through
// restoreGState.
void CGContext::clipToRect(CGRect rect) {
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(m_cr);
}

void CGContext::clip() {
    cairo_clip(m_cr);
}

CGRect CGContext::clipBoundingBox() const {
    double x0, y0, x1, y1;
    cairo_clip_extents(m_cr, &x0, &y0, &x1, &y1);
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

void CGContext::beginPath() {
    cairo_new_path(m_cr);
}
void CGContext::moveToPoint(double x, double y) {
    cairo_move_to(m_cr, x, y);
}
void CGContext::addLineToPoint(double x, double y) {
    cairo_line_to(m_cr, x, y);
}

void CGContext::addCurveToPoint(double cp1x, double cp1y, double cp2x, double cp2y, double x, double y) {
    cairo_curve_to(m_cr, cp1x, cp1y, cp2x, cp2y, x, y);
}

void CGContext::addQuadCurveToPoint(double cpx, double cpy, double x, double y) {
    double x0 = x, y0 = y;
    if (cairo_has_current_point(m_cr))
        cairo_get_current_point(m_cr, &x0, &y0);
    // Raises the quadratic curve to the same cubic by putting each control point two thirds of the
    // way from an end to the single one. From 0 to 6 with control 3, they fall at 2 and 4.
    cairo_curve_to(m_cr, x0 + 2.0 / 3 * (cpx - x0), y0 + 2.0 / 3 * (cpy - y0), x + 2.0 / 3 * (cpx - x),
                   y + 2.0 / 3 * (cpy - y), x, y);
}

void CGContext::addArc(double x, double y, double radius, double startAngle, double endAngle,
                       bool clockwise) {
    // cairo_arc runs towards growing angles, which looks clockwise when y points down. An existing
    // current point is joined to the arc's start by a line.
    if (clockwise)
        cairo_arc(m_cr, x, y, radius, startAngle, endAngle);
    else
        cairo_arc_negative(m_cr, x, y, radius, startAngle, endAngle);
}

void CGContext::addRect(CGRect rect) {
    cairo_rectangle(m_cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void CGContext::addEllipseInRect(CGRect rect) {
    rect = CGRectStandardize(rect);
    if (rect.size.width <= 0 || rect.size.height <= 0)
        return;
    // A unit circle is stretched to the rectangle. The matrix is restored before any stroke, so
    // the line keeps an even width; empty rectangles returned earlier because a zero scale is an
    // error.
    cairo_save(m_cr);
    cairo_translate(m_cr, CGRectGetMidX(rect), CGRectGetMidY(rect));
    cairo_scale(m_cr, rect.size.width / 2, rect.size.height / 2);
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(m_cr);
    cairo_restore(m_cr);
}

void CGContext::addRoundedRect(CGRect rect, double radius) {
    rect = CGRectStandardize(rect);
    // The radius is held to half the shorter side so that corners cannot overlap: 30 on a 100 by
    // 40 rectangle becomes 20.
    double r = std::min({radius, rect.size.width / 2, rect.size.height / 2});
    if (r <= 0) {
        addRect(rect);
        return;
    }
    double x0 = rect.origin.x, y0 = rect.origin.y;
    double x1 = x0 + rect.size.width, y1 = y0 + rect.size.height;
    // Starts afresh so that no line comes from an earlier point. Cairo joins each arc to the next
    // by a straight line, which draws the sides.
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, x1 - r, y0 + r, r, -M_PI / 2, 0);
    cairo_arc(m_cr, x1 - r, y1 - r, r, 0, M_PI / 2);
    cairo_arc(m_cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
    cairo_arc(m_cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(m_cr);
}

void CGContext::closePath() {
    cairo_close_path(m_cr);
}

bool CGContext::isPathEmpty() const {
    cairo_path_t* path = cairo_copy_path(m_cr);
    bool empty = path->num_data == 0;
    cairo_path_destroy(path);
    return empty;
}

// The result is in user space and ignores the clip; with stroked set it also depends on the line
// width, caps and joins in force.
CGRect CGContext::pathBounds(bool stroked) const {
    double x0, y0, x1, y1;
    if (stroked)
        cairo_stroke_extents(m_cr, &x0, &y0, &x1, &y1);
    else
        cairo_fill_extents(m_cr, &x0, &y0, &x1, &y1);
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

void CGContext::drawPath(CGPathDrawingMode mode) {
    bool fill = mode != kCGPathStroke;
    bool stroke = mode == kCGPathStroke || mode == kCGPathFillStroke || mode == kCGPathEOFillStroke;
    bool evenOdd = mode == kCGPathEOFill || mode == kCGPathEOFillStroke;
    // Bounds are measured while the path is still current, because it is taken away just below.
    CGRect bounds =
        CGRectUnion(fill ? pathBounds(false) : CGRectZero, stroke ? pathBounds(true) : CGRectZero);
    // paint may build a clip of its own, which would destroy the current path, so the path is set
    // aside here and put back inside the callback. It is gone from the context afterwards, even
    // when paint draws nothing.
    cairo_path_t* path = cairo_copy_path(m_cr);
    cairo_new_path(m_cr);
    paint(bounds, [&] {
        cairo_append_path(m_cr, path);
        cairo_fill_rule_t rule = cairo_get_fill_rule(m_cr);
        if (fill) {
            cairo_set_fill_rule(m_cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            setSource(m_state.fill);
            // Filling normally consumes the path; the stroke that follows still needs it.
            if (stroke)
                cairo_fill_preserve(m_cr);
            else
                cairo_fill(m_cr);
        }
        if (stroke) {
            setSource(m_state.stroke);
            cairo_stroke(m_cr);
        }
        // The rule is put back because clip also obeys it, and an even-odd fill would otherwise
        // change later clips.
        cairo_set_fill_rule(m_cr, rule);
    });
    cairo_path_destroy(path);
}

void CGContext::fillPath() {
    drawPath(kCGPathFill);
}
void CGContext::eoFillPath() {
    drawPath(kCGPathEOFill);
}
void CGContext::strokePath() {
    drawPath(kCGPathStroke);
}

void CGContext::fillRect(CGRect rect) {
    cairo_new_path(m_cr);
    addRect(rect);
    fillPath();
}

void CGContext::strokeRect(CGRect rect) {
    cairo_new_path(m_cr);
    addRect(rect);
    strokePath();
}

// Goes round paint, so alpha and shadow have no effect; the restore brings back the former
// operator.
void CGContext::clearRect(CGRect rect) {
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    addRect(rect);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
}

void CGContext::fillEllipseInRect(CGRect rect) {
    cairo_new_path(m_cr);
    addEllipseInRect(rect);
    fillPath();
}

void CGContext::strokeEllipseInRect(CGRect rect) {
    cairo_new_path(m_cr);
    addEllipseInRect(rect);
    strokePath();
}

// Colours are only stored here and become a Cairo source when drawing starts, whereas line
// settings go straight to Cairo and are saved by it.
void CGContext::setFillColor(const UIColor& color) {
    m_state.fill = color;
}
void CGContext::setStrokeColor(const UIColor& color) {
    m_state.stroke = color;
}
void CGContext::setLineWidth(double width) {
    cairo_set_line_width(m_cr, std::max(0.0, width));
}

void CGContext::setLineCap(CGLineCap cap) {
    // The enum's value is the index, so this order must stay in step with CGLineCap; the join
    // table below works the same way.
    static const cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
    cairo_set_line_cap(m_cr, caps[cap]);
}

void CGContext::setLineJoin(CGLineJoin join) {
    static const cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND,
                                              CAIRO_LINE_JOIN_BEVEL};
    cairo_set_line_join(m_cr, joins[join]);
}

void CGContext::setAlpha(double alpha) {
    m_state.alpha = std::clamp(alpha, 0.0, 1.0);
}

void CGContext::setShouldAntialias(bool on) {
    cairo_set_antialias(m_cr, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void CGContext::setShadowWithColor(CGSize offset, double blur, const UIColor& color) {
    m_state.shadowOffset = offset;
    m_state.shadowBlur = std::max(0.0, blur);
    m_state.shadowColor = color;
}

void CGContext::setShadow(CGSize offset, double blur) {
    setShadowWithColor(offset, blur, UIColor::colorWithWhite(0, 1.0 / 3));
}

// The colour's alpha alone decides: a shadow with no blur and no offset still counts, and a
// transparent colour turns it off.
bool CGContext::hasShadow() const {
    return m_state.shadowColor.alpha() > 0;
}

void CGContext::setSource(const UIColor& color) {
    if (const auto& image = color.patternImage()) {
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image->surface());
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t m;
        // A pattern matrix maps user space to picture pixels, so at image scale 2 a tile 40 pixels
        // wide covers 20 units. Tiles are counted from the user-space origin, not from the shape.
        cairo_matrix_init_scale(&m, image->scale(), image->scale());
        cairo_pattern_set_matrix(pattern, &m);
        cairo_set_source(m_cr, pattern);
        cairo_pattern_destroy(pattern);
        return;
    }
    cairo_set_source_rgba(m_cr, color.red(), color.green(), color.blue(), color.alpha());
}

// Draws directly when there is neither shadow nor transparency, otherwise through a group. The
// callback runs at most once and must set its own source and path, and bounds must cover in user
// space what it draws.
void CGContext::paint(CGRect bounds, const std::function<void()>& draw, bool shadowOnly) {
    bool shadow = hasShadow();
    if (shadowOnly && !shadow)
        return;
    if (!shadow && m_state.alpha >= 1) {
        draw();
        return;
    }
    if (m_state.alpha <= 0)
        return;
    cairo_save(m_cr);
    if (shadow) {
        // The group is limited to what the drawing covers; the shadow is cut from it.
        cairo_new_path(m_cr);
        CGRect grown = CGRectInset(bounds, -1, -1);
        addRect(grown);
        cairo_clip(m_cr);
    } else {
        clipToDevicePixelsAround(m_cr, bounds);
    }
    cairo_push_group(m_cr);
    draw();
    cairo_pattern_t* group = cairo_pop_group(m_cr);
    // The clip that sized the group is dropped before anything is put on, since a shadow reaches
    // beyond the drawing's bounds.
    cairo_restore(m_cr);
    if (shadow) {
        cairo_surface_t* groupSurface = nullptr;
        // The surface still belongs to the pattern, so it is not released here and must not be
        // used after the pattern is destroyed.
        if (cairo_pattern_get_surface(group, &groupSurface) == CAIRO_STATUS_SUCCESS)
            paintShadow(groupSurface);
    }
    if (!shadowOnly) {
        cairo_set_source(m_cr, group);
        // Alpha is applied once to the finished group. At 0.5, a stroke over its own fill shows at
        // half strength, where separate draws would build up to 0.75 in the overlap.
        cairo_paint_with_alpha(m_cr, m_state.alpha);
    }
    cairo_pattern_destroy(group);
}

// Blurs the alpha of what was drawn and paints it in the shadow colour, offset,
// below the drawing. Works in device pixels.
void CGContext::paintShadow(cairo_surface_t* group) {
    if (cairo_surface_get_type(group) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    cairo_surface_flush(group);
    int w = cairo_image_surface_get_width(group), h = cairo_image_surface_get_height(group);
    if (w <= 0 || h <= 0)
        return;
    double dx, dy;
    cairo_surface_get_device_offset(group, &dx, &dy);
    double blurPixels = m_state.shadowBlur * m_scale;
    // Each pass gets half the blur as its radius, and at least 1 for any blur, while 0 leaves a
    // hard shadow. The padding is how far three passes can reach: a blur of 6 at scale 2 is 12
    // pixels, a pass of 6 and a pad of 18.
    int pass = blurPixels > 0 ? std::max(1, static_cast<int>(std::lround(blurPixels / 2))) : 0;
    int pad = 3 * pass;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w + 2 * pad, h + 2 * pad);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return;
    }
    cairo_surface_flush(mask);
    uint8_t* out = cairo_image_surface_get_data(mask);
    int outStride = cairo_image_surface_get_stride(mask);
    const uint8_t* in = cairo_image_surface_get_data(group);
    int inStride = cairo_image_surface_get_stride(group);
    bool argb = cairo_image_surface_get_format(group) == CAIRO_FORMAT_ARGB32;
    for (int y = 0; y < h; ++y) {
        // Rows are written inside the padding, whose zeros give the blur room to spread.
        uint8_t* row = out + static_cast<size_t>(y + pad) * outStride + pad;
        const uint8_t* src = in + static_cast<size_t>(y) * inStride;
        for (int x = 0; x < w; ++x)
            row[x] = argb ? reinterpret_cast<const uint32_t*>(src)[x] >> 24 : 255;
    }
    platform::BoxBlur::blurA8(out, w + 2 * pad, h + 2 * pad, outStride, pass);
    // Pixels were changed behind Cairo's back, so it must be told before the mask is used.
    cairo_surface_mark_dirty(mask);
    cairo_save(m_cr);
    cairo_identity_matrix(m_cr);
    const UIColor& c = m_state.shadowColor;
    cairo_set_source_rgba(m_cr, c.red(), c.green(), c.blue(), c.alpha() * m_state.alpha);
    // The group's device offset is the negative of its position. A group starting at pixel 40 has
    // dx = -40; with a pad of 18 and an offset of 2 units at scale 2, the mask goes to 40 - 18 + 4
    // = 26. The offset follows the base scale only, not turns or scales made later.
    cairo_mask_surface(m_cr, mask, -dx - pad + m_state.shadowOffset.width * m_scale,
                       -dy - pad + m_state.shadowOffset.height * m_scale);
    cairo_restore(m_cr);
    cairo_surface_destroy(mask);
}

void CGContext::drawImage(CGRect rect, const UIImage& image) {
    drawImagePart(CGRectMake(0, 0, image.pixelWidth(), image.pixelHeight()), rect, image, false);
}

// src is in picture pixels and rect in user space. A whole picture that lands scaled on whole
// device pixels is resampled once and copied; everything else, tiles included, goes through a
// Cairo pattern.
void CGContext::drawImagePart(CGRect src, CGRect rect, const UIImage& image, bool tile) {
    rect = CGRectStandardize(rect);
    if (!image.surface() || src.size.width <= 0 || src.size.height <= 0 || rect.size.width <= 0 ||
        rect.size.height <= 0)
        return;
    if (!tile && isWholePicture(src, image)) {
        if (auto place = scaledPlacement(m_cr, rect, image)) {
            const auto shown = shownPart(m_cr, *place);
            if (shown.empty())
                return;
            const auto copy =
                platform::PictureResampler::copy(image.surface(), place->width, place->height, shown);
            // When no copy could be made, control falls through to the general path below.
            if (copy.surface) {
                paint(rect, [&] {
                    cairo_save(m_cr);
                    // The copy already has device size, so it is put on without the matrix, which
                    // would scale it again.
                    cairo_identity_matrix(m_cr);
                    cairo_new_path(m_cr);
                    // The whole copy's rectangle, so that the clip's edges are covered as when
                    // the whole copy is put on; the part covers all the clip shows of it.
                    cairo_rectangle(m_cr, place->left, place->top, place->width, place->height);
                    cairo_set_source_surface(m_cr, copy.surface, place->left + copy.x, place->top + copy.y);
                    cairo_fill(m_cr);
                    cairo_restore(m_cr);
                });
                cairo_surface_destroy(copy.surface);
                return;
            }
        }
    }
    paint(rect, [&] {
        // Cutting the part out as its own surface keeps neighbouring pixels of a larger picture
        // from being sampled at its edges, and makes a tile repeat just that part.
        cairo_surface_t* part = cairo_surface_create_for_rectangle(
            image.surface(), src.origin.x, src.origin.y, src.size.width, src.size.height);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
        cairo_matrix_t m;
        if (tile) {
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            cairo_matrix_init_scale(&m, image.scale(), image.scale());
            // The move acts before the scale, so the first tile starts at rect's corner: at image
            // scale 2 with rect at 10, user x = 15 reads pixel 10.
            cairo_matrix_translate(&m, -rect.origin.x, -rect.origin.y);
        } else {
            // Padding repeats the border pixels, so smoothing at the edges does not mix in
            // transparency.
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
            // Stretches src over rect: 30 pixels across a rect from 10 to 70 give a factor of 0.5,
            // and the middle, 40, reads pixel 15.
            cairo_matrix_init_scale(&m, src.size.width / rect.size.width, src.size.height / rect.size.height);
            cairo_matrix_translate(&m, -rect.origin.x, -rect.origin.y);
        }
        cairo_pattern_set_matrix(pattern, &m);
        cairo_new_path(m_cr);
        addRect(rect);
        cairo_set_source(m_cr, pattern);
        cairo_fill(m_cr);
        cairo_pattern_destroy(pattern);
        cairo_surface_destroy(part);
    });
}

void CGContext::drawLinearGradient(const CGGradient& gradient, CGPoint start, CGPoint end, unsigned options) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    addStops(pattern, gradient);
    // Any nonzero options value carries the end colours on past both ends; with zero, those areas
    // stay unpainted.
    cairo_pattern_set_extend(pattern, options ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    // A gradient has no outline of its own, so its bounds are the whole clip.
    paint(clipBoundingBox(), [&] {
        cairo_set_source(m_cr, pattern);
        cairo_paint(m_cr);
    });
    cairo_pattern_destroy(pattern);
}

void CGContext::drawRadialGradient(const CGGradient& gradient, CGPoint startCenter, double startRadius,
                                   CGPoint endCenter, double endRadius, unsigned options) {
    // Colours run from the first circle to the second; extension and bounds work as for the linear
    // gradient.
    cairo_pattern_t* pattern = cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius,
                                                           endCenter.x, endCenter.y, endRadius);
    addStops(pattern, gradient);
    cairo_pattern_set_extend(pattern, options ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    paint(clipBoundingBox(), [&] {
        cairo_set_source(m_cr, pattern);
        cairo_paint(m_cr);
    });
    cairo_pattern_destroy(pattern);
}
