/*
 * Shows the current and the next sentence as two lines that take turns being highlighted. A
 * repeating timer marks the view for display; drawRect then reads the player's time, finds the
 * sentences, decides which line is highlighted, prepares the coloured texts and passes each to the
 * subclass's DrawSentence. The subclass works out scale and position and comes back to drawLine
 * for the painting. Prepared texts are kept between drawings by sentence index, and the
 * highlighted line is remembered as well, since it depends on the sentence shown before.
 */
#include "ui/Common/Lyric/VLTwoLineLyricView.h"

#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/Lyric/LyricTextPreparer.h"

#include "base/Core/LyricParser/CLyricInfo.h"
#include "media/Core/MediaInterface/CMediaInterface.h"
#include "platform/foundation/NSTimer.h"
#include "platform/graphics/CTLine.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/Compositor.h"

namespace {

constexpr double kTwoLineRefreshInterval = 0.03;
constexpr double kStripHeight = 55;

std::shared_ptr<CTLine> lineInColor(const std::string& text, const UIColor& color) {
    return CTLine::createWithAttributedString(
        NSAttributedString(text, {{NSForegroundColorAttributeName, color}}));
}

} // namespace

VLTwoLineLyricView::VLTwoLineLyricView(CGRect frame) : VLLyricView(frame) {
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
    StartRefresh();
}

VLTwoLineLyricView::~VLTwoLineLyricView() {
    if (m_timer)
        m_timer->invalidate();
}

void VLTwoLineLyricView::SetLyricInfo(std::weak_ptr<CLyricInfo> lyric) {
    m_pLyricInfo = std::move(lyric);
    // Lines prepared from the former lyric are dropped at once instead of waiting for the next
    // drawing to sort them out.
    clearLineMap();
    if (auto store = m_pLyricInfo.lock())
        LyricTextPreparer::prepare(*store, {});
}

void VLTwoLineLyricView::SetMedia(std::weak_ptr<CMediaInterface> media) {
    m_pMediaInterface = std::move(media);
}

void VLTwoLineLyricView::StartRefresh() {
    if (m_timer)
        return;
    // From now on this view is drawn every frame over a still screen, which the
    // compositor keeps once and puts back; its memory is made here so that the
    // frame that first keeps it takes no fault on every fresh page.
    platform::Compositor::shared().reserveBackdrop();
    // The timer dies with the view (the destructor invalidates it), so the raw pointer is safe.
    m_timer = NSTimer::scheduledTimerWithTimeInterval(kTwoLineRefreshInterval, true,
                                                      [this](NSTimer&) { onRefreshLyric(); });
}

void VLTwoLineLyricView::StopRefresh() {
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
    // Without the media drawRect shows no lines, so restarting the timer is not enough: SetMedia
    // has to be called again as well.
    m_pMediaInterface.reset();
    clearLineMap();
}

void VLTwoLineLyricView::onRefreshLyric() {
    auto lyric = m_pLyricInfo.lock();
    // Lines still on screen from a lyric or player that has gone are wiped once.
    if ((!m_pMediaInterface.expired() && lyric && lyric->GetLyricType() != -1) || m_showsLines)
        setNeedsDisplay();
}

void VLTwoLineLyricView::clearLineMap() {
    m_mapLineInfos.clear();
}

void VLTwoLineLyricView::drawRect(CGRect) {
    // Lowered before the early returns, so a drawing that finds no lyric or player leaves the view
    // empty and the ticks after it stop asking for more.
    m_showsLines = false;
    auto media = m_pMediaInterface.lock();
    auto lyric = m_pLyricInfo.lock();
    if (!media || !lyric || lyric->GetLyricType() == -1)
        return;
    LyricPositionInfo position;
    if (!lyric->GetPositionInfo(media->GetCurrentTime(), &position) || !position.pCurrentSentenceInfo)
        return;
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    m_showsLines = true;
    chooseLines(position);
    // This comes after chooseLines so that it overrides the alternation: during a count-down the
    // current sentence is on the upper line. Stages outside 1 to 4 do the same but draw no dots.
    if (position.eumCountDownStage != 0) {
        m_bHighlightTopLine = true;
        if (position.eumCountDownStage >= 1 && position.eumCountDownStage <= 4)
            DrawCountDown(*context, position.eumCountDownStage);
    }
    prepareDrawSentenceLine(position);
    float percent = drawPercent(position);
    // The next sentence takes the line that is not highlighted. It is null when no sentence
    // follows, and that line then stays empty.
    drawSentenceOnLine(*context, position.pCurrentSentenceInfo, m_bHighlightTopLine, percent);
    drawSentenceOnLine(*context, position.pPostSentenceInfo, !m_bHighlightTopLine, percent);
}

CGRect VLTwoLineLyricView::strip() const {
    return RectInsideBottom(bounds(), kStripHeight, 0);
}

void VLTwoLineLyricView::drawLine(CGContext& context, const Draw_Sentence_Line_INFO& line, double scale,
                                  double x, double y, bool sungLine, float percent) const {
    const double clipHeight = strip().size.height;
    // Far enough right for the clip of the unsung part to take in the rest of the text, wherever
    // the line starts within the view.
    const double farRight = bounds().size.width / scale + line.width;
    context.saveGState();
    context.setTextMatrix(CGAffineTransformIdentity);
    context.translateCTM(0, bounds().size.height);
    // The origin is now the bottom left corner and one unit is scale points, so x, y, the text
    // width and the clips are all in text units. The shadow set next holds for both colours.
    context.scaleCTM(scale, -scale);
    context.setShadowWithColor({0, 1}, 0.5, UIColor::blackColor());
    const double sungEnd = x + percent * line.width;
    context.saveGState();
    // The two colours meet at sungEnd without overlapping: with x 10, width 200 and a fraction of
    // 0.25, yellow covers 10 to 60 and white the rest. A line that is not being sung is drawn
    // white without a clip.
    if (sungLine)
        context.clipToRect(CGRectMake(sungEnd, y - 2, farRight - sungEnd, clipHeight));
    context.setTextPosition(x, y);
    line.normalLine->draw(context);
    context.restoreGState();
    if (sungLine && percent > 0) {
        context.saveGState();
        context.clipToRect(CGRectMake(x, y - 2, percent * line.width, clipHeight));
        context.setTextPosition(x, y);
        line.highlightLine->draw(context);
        context.restoreGState();
    }
    context.restoreGState();
}

void VLTwoLineLyricView::chooseLines(const LyricPositionInfo& position) {
    const int32_t g = static_cast<int32_t>(position.pCurrentSentenceInfo->index);
    // -1 means that no sentence has been shown yet. Where the subclass restarts, sentence 0 is put
    // on the upper line at each drawing, so a song played again begins as it did the first time.
    if (m_uiCurSentenceID == -1 || (restartsAtFirstSentence() && g == 0)) {
        m_uiCurSentenceID = g;
        m_bHighlightTopLine = true;
    } else if (g != m_uiCurSentenceID) {
        m_uiCurSentenceID = g;
        // The flip keeps a waiting sentence in place: while 0 is sung on the upper line, 1 waits
        // on the lower, and when 1 becomes current the highlight moves down to it. It happens once
        // per change of sentence, not per drawing.
        m_bHighlightTopLine = !m_bHighlightTopLine;
    }
}

void VLTwoLineLyricView::DrawCountDown(CGContext& context, int count) {
    for (int i = 0; i < count; ++i) {
        // These are unflipped view coordinates, so the dots lie 15 points below the top edge; a
        // count of 4 puts the last centre at 75.
        const double cx = 15 + 20 * i, cy = 15;
        context.setFillColor(UIColor::whiteColor());
        context.fillEllipseInRect(CGRectMake(cx - 5, cy - 5, 10, 10));
        context.setFillColor(UIColor::colorWithRed(0.38, 0.48, 0.84, 1));
        context.fillEllipseInRect(CGRectMake(cx - 4, cy - 4, 8, 8));
    }
}

void VLTwoLineLyricView::prepareDrawSentenceLine(const LyricPositionInfo& position) {
    const SentenceInfo* shown[] = {position.pPreSentenceInfo, position.pCurrentSentenceInfo,
                                   position.pPostSentenceInfo};
    auto isShown = [&](uint32_t index, const std::string& text) {
        for (const SentenceInfo* sentence : shown)
            if (sentence && sentence->index == index && sentence->text && *sentence->text == text)
                return true;
        return false;
    };
    // Erasing must come before adding. An entry with the right index but another text would
    // otherwise pass the contains test below and keep the old words on screen. It also limits the
    // map to the three sentences around the present time.
    std::erase_if(m_mapLineInfos,
                  [&](const auto& entry) { return !isShown(entry.first, entry.second.text); });
    for (const SentenceInfo* sentence : shown) {
        // A sentence whose text could not be read keeps its place empty.
        if (!sentence || !sentence->text || m_mapLineInfos.contains(sentence->index))
            continue;
        Draw_Sentence_Line_INFO line;
        line.text = *sentence->text;
        line.normalLine = lineInColor(line.text, UIColor::whiteColor());
        line.highlightLine = lineInColor(line.text, UIColor::colorWithRed(255 / 255.0, 228 / 255.0, 0, 1));
        // Both copies differ only in colour, so one width serves for placing the line and for
        // splitting it.
        line.width = line.normalLine->width();
        m_mapLineInfos.emplace(sentence->index, std::move(line));
    }
}

void VLTwoLineLyricView::drawSentenceOnLine(CGContext& context, const SentenceInfo* sentence, bool upperLine,
                                            float percent) {
    if (!sentence)
        return;
    // A sentence whose text could not be read has no entry here, and its line is left blank.
    auto found = m_mapLineInfos.find(sentence->index);
    if (found == m_mapLineInfos.end())
        return;
    // Both lines receive the same fraction; the comparison tells the subclass which of them is
    // being sung.
    DrawSentence(context, found->second, upperLine, upperLine == m_bHighlightTopLine, percent);
}
