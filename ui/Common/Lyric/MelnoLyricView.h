#pragma once

#include "ui/Common/Lyric/VLTwoLineLyricView.h"

// Two karaoke lines filled word by word: the sung part of the current line
// turns yellow, and a line wider than the strip scrolls left so that the sung
// point stays at three quarters of the strip. Text is drawn 1.5 times larger
// than its natural size.
class MelnoLyricView : public VLTwoLineLyricView {
public:
    explicit MelnoLyricView(CGRect frame = CGRectZero) : VLTwoLineLyricView(frame) {}

    // The scroll origin shared by every view of this class.
    static double sharedScrollOrigin();

protected:
    bool restartsAtFirstSentence() const override { return true; }
    float drawPercent(const LyricPositionInfo& position) const override { return position.fCurrentPercent; }
    void DrawSentence(CGContext& context, const Draw_Sentence_Line_INFO& line, bool upperLine, bool sungLine,
                      float percent) override;
};
