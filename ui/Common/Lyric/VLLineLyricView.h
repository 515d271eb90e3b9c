#pragma once

#include "ui/Common/Lyric/VLTwoLineLyricView.h"

// Two karaoke lines where the whole current line is marked at once; a line too
// long for the strip at 1.5 times its size is drawn at its natural size
// instead of scrolling.
class VLLineLyricView : public VLTwoLineLyricView {
public:
    explicit VLLineLyricView(CGRect frame = CGRectZero) : VLTwoLineLyricView(frame) {}

protected:
    bool restartsAtFirstSentence() const override { return false; }
    float drawPercent(const LyricPositionInfo&) const override { return 1; }
    void DrawSentence(CGContext& context, const Draw_Sentence_Line_INFO& line, bool upperLine, bool sungLine,
                      float percent) override;
};
