/*
 * Gives the calling thread one Pango font map and context, and answers font metrics from them in
 * points. The constructor fixes resolution, hinting and language before anything is measured, so
 * layouts and cached metrics rest on the same settings. metrics() measures a font on first request
 * and then answers from its map. Pango calls renderShape back when it draws text that carries a
 * shape attribute.
 */
#include "platform/graphics/TextSystem.h"

#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

#include <cairo.h>
#include <pango/pangocairo.h>

// Fontconfig (and D-Bus, which SDL's X11 driver opens for input methods) keep
// their state for the life of the process, which the leak checker of sanitizer
// builds would otherwise report at every exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

namespace platform {

namespace {

// Draws an inline picture into the box its shape attribute gave it; the current
// point is where the box's baseline starts.
void renderShape(cairo_t* cr, PangoAttrShape* attr, gboolean doPath, gpointer) {
    // Pango sets doPath when text is added to the path instead of painted; a picture has no
    // outline to add.
    if (doPath || !attr->data)
        return;
    // The attribute's data must point at a shared_ptr, not at the image itself; the cast cannot
    // check this.
    const auto& image = *static_cast<const std::shared_ptr<UIImage>*>(attr->data);
    if (!image || !image->surface() || !cairo_has_current_point(cr))
        return;
    double x, y;
    cairo_get_current_point(cr, &x, &y);
    const PangoRectangle& r = attr->logical_rect;
    double w = r.width / double(PANGO_SCALE), h = r.height / double(PANGO_SCALE);
    if (w <= 0 || h <= 0)
        return;
    cairo_save(cr);
    // The box is in Pango units relative to the baseline: with 1024 units to a point, r.y = -20480
    // starts the picture 20 points above it.
    cairo_translate(cr, x + r.x / double(PANGO_SCALE), y + r.y / double(PANGO_SCALE));
    cairo_scale(cr, w / image->pixelWidth(), h / image->pixelHeight());
    cairo_set_source_surface(cr, image->surface(), 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    // cairo_save does not cover the path, so leftovers in it would be filled together with the
    // box.
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, image->pixelWidth(), image->pixelHeight());
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

TextSystem& TextSystem::current() {
    thread_local TextSystem system;
    return system;
}

TextSystem::TextSystem() {
    m_fontMap = pango_cairo_font_map_new();
    m_context = pango_font_map_create_context(m_fontMap);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(m_context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(m_context, 72);
    pango_context_set_round_glyph_positions(m_context, FALSE);
    pango_context_set_language(m_context, pango_language_from_string("zh-cn"));
    pango_cairo_context_set_shape_renderer(m_context, renderShape, nullptr, nullptr);
}

TextSystem::~TextSystem() {
    g_object_unref(m_context);
    g_object_unref(m_fontMap);
}

const TextSystem::Metrics& TextSystem::metrics(const UIFont& font) {
    // These are the three values createDescription() uses; a further one there must join the key,
    // or different fonts would share an entry.
    auto key = std::make_tuple(font.familyName(), font.pointSize(), font.isBold());
    auto found = m_metrics.find(key);
    if (found != m_metrics.end())
        return found->second;
    PangoFontDescription* desc = font.createDescription();
    PangoFontMetrics* fm = pango_context_get_metrics(m_context, desc, pango_context_get_language(m_context));
    Metrics m;
    m.ascent = pango_font_metrics_get_ascent(fm) / double(PANGO_SCALE);
    m.descent = pango_font_metrics_get_descent(fm) / double(PANGO_SCALE);
    int height = pango_font_metrics_get_height(fm);
    m.height = height > 0 ? height / double(PANGO_SCALE) : m.ascent + m.descent;
    pango_font_metrics_unref(fm);
    pango_font_description_free(desc);
    // Map nodes do not move, so the returned reference stays valid as more fonts are added.
    return m_metrics.emplace(key, m).first->second;
}

} // namespace platform
