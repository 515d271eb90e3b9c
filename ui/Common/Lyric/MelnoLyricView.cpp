#include "ui/Common/Lyric/MelnoLyricView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTextScale = 1.5;
constexpr double kMargin = 10;

// One scroll origin for every view of the class, as the lines of all views
// scroll alike; it is set when a long line starts scrolling and cleared when a
// line is fully sung.
double g_scrollOrigin = 0;

} // namespace

double MelnoLyricView::sharedScrollOrigin() {
    return g_scrollOrigin;
}

void MelnoLyricView::DrawSentence(CGContext& context, const Draw_Sentence_Line_INFO& line, bool upperLine,
                                  bool sungLine, float percent) {
    const CGRect band = strip();
    const double d = (band.size.width - kMargin) / kTextScale;
    double x = 0, y = 0;
    if (upperLine) {
        x = kMargin / kTextScale;
        y = (band.size.height / 2 + 5) / kTextScale;
    } else {
        x = std::max(std::trunc(d) - line.width, kMargin);
        y = 5 / kTextScale;
    }
    if (sungLine) {
        if (percent == 1)
            g_scrollOrigin = 0;
        const double whole = std::trunc(d);
        if (percent * line.width > 0.75 * whole && line.width > whole) {
            if (g_scrollOrigin < 1)
                g_scrollOrigin = x;
            x = 0.75 * whole + g_scrollOrigin - percent * line.width;
        }
    }
    drawLine(context, line, kTextScale, x, y, sungLine, percent);
}
