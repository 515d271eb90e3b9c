#pragma once

#include <map>
#include <string>
#include <tuple>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
class UIFont;

namespace platform {

// The Pango font map and context of the calling thread, set up the same way on
// every thread: positions in points, no hinting and no rounding of glyph positions
// (so a width does not depend on the scale it is drawn at), and the simplified
// Chinese language (so shared ideographs take their mainland forms).
class TextSystem {
public:
    struct Metrics {
        double ascent = 0;
        double descent = 0; // positive, below the baseline
        double height = 0;
    };

    static TextSystem& current();

    PangoContext* context() const { return m_context; }
    const Metrics& metrics(const UIFont& font);

    TextSystem(const TextSystem&) = delete;
    TextSystem& operator=(const TextSystem&) = delete;
    ~TextSystem();

private:
    TextSystem();

    PangoFontMap* m_fontMap = nullptr;
    PangoContext* m_context = nullptr;
    std::map<std::tuple<std::string, double, bool>, Metrics> m_metrics;
};

} // namespace platform
