#pragma once

#include <string>
#include <unordered_map>

typedef struct _PangoFontDescription PangoFontDescription;

namespace platform {

// The metrics of the fonts pages use and the widths of their words, kept
// for the calling thread across pages: the pages of one service repeat
// their fonts and words, so a page built again or a new one measures little
// anew. Per thread, as the text system the measures come from.
class WebTextMeasures {
public:
    struct Metrics {
        int ascent = 0;
        int descent = 0;
    };

    // More fonts than this, or more words of one font, start afresh.
    static constexpr size_t kMostFonts = 256;
    static constexpr size_t kMostWords = 50000;

    static WebTextMeasures& current();

    // fontKey names description exactly: equal keys measure alike.
    Metrics metrics(const std::string& fontKey, PangoFontDescription* description);
    // The width of text in whole points, rounded up.
    int width(const std::string& fontKey, PangoFontDescription* description, const char* text);

private:
    std::unordered_map<std::string, Metrics> m_metrics;
    std::unordered_map<std::string, std::unordered_map<std::string, int>> m_widths;
};

} // namespace platform
