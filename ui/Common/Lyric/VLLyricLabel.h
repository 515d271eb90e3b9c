#pragma once

#include "platform/graphics/UIFont.h"
#include "platform/ui/UIView.h"

#include <cstdint>
#include <optional>
#include <string>

class CGContext;

// One line of the full-screen lyric: a count-down, a plain line faded by its
// place in the stack, a line filled up to the sung fraction, or a line wholly
// in the highlight colour that slides so that the sung part stays in view.
class VLLyricLabel : public UIView {
public:
    enum LineType { kCountDown = 0, kNormal = 1, kHighlight = 2, kScroll = 3 };

    explicit VLLyricLabel(CGRect frame = CGRectZero);

    // The face the lines are drawn in.
    static UIFont lineFont(double size = 20);

    void setLyricString(std::optional<std::string> text, int32_t lineNum);
    bool isLyricStringEmpty() const { return !m_lyricString || m_lyricString->empty(); }
    void updateLyricLineType(int type, double percent, int count, int32_t lineNum);
    static double getAlphaWithIndex(int32_t lineNum);
    // Where a text of width w starts in a label of width L when the fraction is sung.
    static double slidingX(double w, double L, double percent);

    const std::optional<std::string>& lyricString() const { return m_lyricString; }
    int lineType() const { return m_lineType; }
    double hightPercent() const { return m_hightPercent; }
    int count() const { return m_count; }
    int32_t lineIndex() const { return m_lineIndex; }

    void drawRect(CGRect rect) override;

private:
    void drawCountDownWithContext(CGContext& context);
    void drawNormalWithContext(CGContext& context);
    void drawHighLightWithContext(CGContext& context);
    void drawScrollWithContext(CGContext& context);

    std::optional<std::string> m_lyricString;
    int m_lineType = kNormal;
    double m_hightPercent = 0;
    int m_count = 0;
    int32_t m_lineIndex = 0;
};
