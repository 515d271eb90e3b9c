/*
 * Measures fonts and words with Pango and remembers the results per thread, so no lock is needed.
 * Both lookups go by the font key and use the description only on a miss. A full cache is emptied
 * whole rather than trimmed.
 */
#include "platform/net/WebTextMeasures.h"

#include "platform/graphics/TextSystem.h"

#include <pango/pangocairo.h>

#include <cmath>

namespace platform {

WebTextMeasures& WebTextMeasures::current() {
    thread_local WebTextMeasures measures;
    return measures;
}

WebTextMeasures::Metrics WebTextMeasures::metrics(const std::string& fontKey,
                                                  PangoFontDescription* description) {
    if (auto kept = m_metrics.find(fontKey); kept != m_metrics.end())
        return kept->second;
    if (m_metrics.size() >= kMostFonts)
        m_metrics.clear();
    PangoFontMetrics* measured =
        pango_context_get_metrics(TextSystem::current().context(), description, nullptr);
    Metrics metrics;
    // Pango counts in units of 1/PANGO_SCALE; rounding up keeps a fraction from being cut off.
    metrics.ascent =
        static_cast<int>(std::ceil(pango_font_metrics_get_ascent(measured) / double(PANGO_SCALE)));
    metrics.descent =
        static_cast<int>(std::ceil(pango_font_metrics_get_descent(measured) / double(PANGO_SCALE)));
    pango_font_metrics_unref(measured);
    m_metrics.emplace(fontKey, metrics);
    return metrics;
}

int WebTextMeasures::width(const std::string& fontKey, PangoFontDescription* description, const char* text) {
    auto font = m_widths.find(fontKey);
    if (font == m_widths.end()) {
        // Clearing invalidates the iterators, so font is set anew from the emplace that follows.
        if (m_widths.size() >= kMostFonts)
            m_widths.clear();
        font = m_widths.emplace(fontKey, std::unordered_map<std::string, int>{}).first;
    }
    auto& widths = font->second;
    if (auto kept = widths.find(text); kept != widths.end())
        return kept->second;
    // Empties only this font's words; the reference to its map stays valid.
    if (widths.size() >= kMostWords)
        widths.clear();
    PangoLayout* layout = pango_layout_new(TextSystem::current().context());
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, text, -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    // With PANGO_SCALE at 1024, a logical width of 10241 units becomes 11.
    const int width = static_cast<int>(std::ceil(logical.width / double(PANGO_SCALE)));
    widths.emplace(text, width);
    return width;
}

} // namespace platform
