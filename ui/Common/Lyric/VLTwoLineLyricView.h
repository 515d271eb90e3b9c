#pragma once

#include "ui/Common/Lyric/VLLyricView.h"

#include "base/Core/LyricParser/LyricRecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CGContext;
class CTLine;
class NSTimer;

// What the two karaoke-line views share: the sentence being sung and the next
// one at the bottom of the view, alternating between an upper and a lower line,
// refreshed every 0.03 s. The subclasses say how a line is placed and filled.
class VLTwoLineLyricView : public VLLyricView {
public:
    explicit VLTwoLineLyricView(CGRect frame);
    ~VLTwoLineLyricView() override;

    void SetLyricInfo(std::weak_ptr<CLyricInfo> lyric) override;
    void SetMedia(std::weak_ptr<CMediaInterface> media) override;
    void StartRefresh() override;
    void StopRefresh() override;
    void onRefreshLyric();
    void clearLineMap();
    void drawRect(CGRect rect) override;

    bool isRefreshing() const { return m_timer != nullptr; }
    size_t preparedLineCount() const { return m_mapLineInfos.size(); }

protected:
    // A sentence's text made ready to draw in both colours.
    struct Draw_Sentence_Line_INFO {
        std::string text;
        std::shared_ptr<CTLine> normalLine;
        std::shared_ptr<CTLine> highlightLine;
        double width = 0; // text units, before scaling
    };

    // MelnoLyricView starts over on the upper line whenever the first sentence is current.
    virtual bool restartsAtFirstSentence() const = 0;
    // The fill handed to both lines.
    virtual float drawPercent(const LyricPositionInfo& position) const = 0;
    virtual void DrawSentence(CGContext& context, const Draw_Sentence_Line_INFO& line, bool upperLine,
                              bool sungLine, float percent) = 0;

    // The bottom 55 points, where both lines lie.
    CGRect strip() const;
    // Draws the line at (x, y) of the space flipped upward and scaled: the sung
    // line white right of x + percent × width and yellow left of it.
    void drawLine(CGContext& context, const Draw_Sentence_Line_INFO& line, double scale, double x, double y,
                  bool sungLine, float percent) const;

private:
    void chooseLines(const LyricPositionInfo& position);
    void DrawCountDown(CGContext& context, int count);
    void prepareDrawSentenceLine(const LyricPositionInfo& position);
    void drawSentenceOnLine(CGContext& context, const SentenceInfo* sentence, bool upperLine, float percent);

    std::shared_ptr<NSTimer> m_timer;
    int32_t m_uiCurSentenceID = -1;
    bool m_bHighlightTopLine = true;
    std::weak_ptr<CLyricInfo> m_pLyricInfo;
    std::weak_ptr<CMediaInterface> m_pMediaInterface;
    // Keyed by sentence index; the text is compared too, since the store may
    // have been loaded anew under the same view.
    std::map<uint32_t, Draw_Sentence_Line_INFO> m_mapLineInfos;
    // The last drawing put lines on screen.
    bool m_showsLines = false;
};
