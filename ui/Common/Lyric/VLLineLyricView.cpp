/*
 * Places the upper line at the left and the lower line at the right of the strip, with a fixed
 * fraction of 1 that colours the current line whole.
 */
#include "ui/Common/Lyric/VLLineLyricView.h"

void VLLineLyricView::DrawSentence(CGContext& context, const Draw_Sentence_Line_INFO& line, bool upperLine,
                                   bool sungLine, float percent) {
    const CGRect band = strip();
    const double d = band.size.width - 10;
    // In a strip 320 wide d is 310, so texts up to about 206 units are enlarged. Positions are
    // divided by the scale because drawLine multiplies them again.
    const double scale = d / 1.5 < line.width ? 1 : 1.5;
    double x = 0, y = 0;
    if (upperLine) {
        x = 10 / scale;
        y = (band.size.height / 2 + 5) / scale;
    } else {
        x = d / scale - line.width;
        y = 5 / scale;
    }
    drawLine(context, line, scale, x, y, sungLine, percent);
}
