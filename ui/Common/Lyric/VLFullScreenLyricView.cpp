/*
 * Keeps a stack of seven labels in step with the player's time. A repeating timer reads the
 * lyric's position and hands it to the word or the sentence routine, which fills the stack on
 * first use, then updates the middle label and calls for a roll. The roll moves the labels up and,
 * once the animation ends, turns their array round so that the top label is used again at the
 * bottom. The two roll flags of a mode are static, so views in the same mode see each other's
 * rolls.
 */
#include "ui/Common/Lyric/VLFullScreenLyricView.h"

#include "ui/Common/Lyric/LyricTextPreparer.h"
#include "ui/Common/Lyric/VLLyricLabel.h"

#include "base/Core/LyricParser/CLyricInfo.h"
#include "media/Core/MediaInterface/CMediaInterface.h"
#include "platform/foundation/NSTimer.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/Compositor.h"

#include <algorithm>

namespace {

constexpr double kFullScreenRefreshInterval = 0.05;
constexpr double kWordRoll = 0.1;
constexpr double kSentenceRoll = 0.3;

} // namespace

VLFullScreenLyricView::VLFullScreenLyricView(CGRect frame) : VLLyricView(frame) {
    setClipsToBounds(true);
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
    // Index 3 is the middle line. In a frame 330 high middleY is 150, so the seven tops run from
    // 60 to 240 in steps of 30. The width comes from the screen, not the frame.
    const double middleY = (frame.size.height - kLineHeight) / 2;
    const double width = UIScreen::mainScreen().bounds().size.width - 20;
    for (int i = 0; i < 7; ++i) {
        m_lines[i] = std::make_shared<VLLyricLabel>(
            CGRectMake(10, middleY + (i - 3) * kLineHeight, width, kLineHeight));
        addSubview(m_lines[i]);
    }
    StartRefresh();
}

VLFullScreenLyricView::~VLFullScreenLyricView() {
    if (m_timer)
        m_timer->invalidate();
}

VLFullScreenLyricView::RollFlags& VLFullScreenLyricView::flags(bool wordMode) {
    static RollFlags word, sentence;
    return wordMode ? word : sentence;
}

void VLFullScreenLyricView::SetLyricInfo(std::weak_ptr<CLyricInfo> lyric) {
    m_pLyricInfo = std::move(lyric);
    if (auto store = m_pLyricInfo.lock()) {
        // The mode is settled only here; a later change of the store's type is not picked up until
        // the lyric is set again.
        m_isWordByWorkLyric = store->GetLyricType() == 2;
        LyricTextPreparer::prepare(*store, {{NSFontAttributeName, VLLyricLabel::lineFont()}});
    }
}

void VLFullScreenLyricView::SetMedia(std::weak_ptr<CMediaInterface> media) {
    m_pMediaInterface = std::move(media);
}

void VLFullScreenLyricView::StartRefresh() {
    if (m_timer)
        return;
    // From now on this view is drawn every frame over a still screen, which the
    // compositor keeps once and puts back; its memory is made here so that the
    // frame that first keeps it takes no fault on every fresh page.
    platform::Compositor::shared().reserveBackdrop();
    // The timer dies with the view (the destructor invalidates it), so the raw pointer is safe.
    m_timer = NSTimer::scheduledTimerWithTimeInterval(kFullScreenRefreshInterval, true,
                                                      [this](NSTimer&) { onRefreshLyric(); });
}

void VLFullScreenLyricView::StopRefresh() {
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
    // The media is dropped with the timer, so after StartRefresh nothing moves until SetMedia is
    // called again.
    m_pMediaInterface.reset();
}

// The view draws nothing itself: each refresh sets its labels, which draw.
void VLFullScreenLyricView::onRefreshLyric() {
    auto media = m_pMediaInterface.lock();
    auto lyric = m_pLyricInfo.lock();
    if (!media || !lyric || lyric->GetLyricType() == -1)
        return;
    const uint32_t t = media->GetCurrentTime();
    if (m_isWordByWorkLyric)
        drawWordByWordLyric(*lyric, t);
    else
        drawSentenceLyric(*lyric, t);
}

bool VLFullScreenLyricView::readPosition(CLyricInfo& lyric, uint32_t t, LyricPositionInfo* position) {
    if (!lyric.GetPositionInfo(t, position) || !position->pCurrentSentenceInfo)
        return false;
    const int stage = position->eumCountDownStage;
    if (stage >= 1 && stage <= 4)
        line(3)->updateLyricLineType(VLLyricLabel::kCountDown, 0, stage, 3);
    return true;
}

void VLFullScreenLyricView::fillLine(int number, CLyricInfo& lyric, int64_t sentenceIndex) {
    // An index outside the lyric leaves the line as it was. Callers widen to 64 bits before adding
    // an offset, so the sum cannot wrap round into a valid index.
    if (sentenceIndex < 0 || sentenceIndex >= lyric.GetSentenceCount())
        return;
    if (const SentenceInfo* sentence = lyric.GetSentence(static_cast<uint32_t>(sentenceIndex)))
        line(number)->setLyricString(sentence->text, number);
}

void VLFullScreenLyricView::drawWordByWordLyric(CLyricInfo& lyric, uint32_t t) {
    LyricPositionInfo position;
    if (!readPosition(lyric, t, &position))
        return;
    const SentenceInfo& current = *position.pCurrentSentenceInfo;
    const int32_t e = static_cast<int32_t>(current.index);
    RollFlags& f = flags(true);
    if (m_sentenceID == -1) {
        line(4)->setLyricString(current.text, 4);
        line(4)->updateLyricLineType(VLLyricLabel::kHighlight, 0, 0, 4);
        if (const SentenceInfo* next = position.pPostSentenceInfo)
            for (int i = 0; i < 3; ++i)
                fillLine(5 + i, lyric, int64_t(next->index) + i);
        m_sentenceID = e;
        f = {};
        return;
    }
    const int32_t d = m_sentenceID;
    // The roll comes at the end of a sentence: with 5 held and ending at 20000, the first tick at
    // or after 20000 starts it, and the scrolled flag stops the next tick from starting another.
    // The second case catches up when sentence 6 became current before a tick saw the end of 5.
    if (!f.scrolled && ((d == e && t >= current.end) || (d < e && t < current.end))) {
        roll(kWordRoll, VLLyricLabel::kHighlight);
    } else if (d == e) {
        if (f.scrolling || f.scrolled)
            return;
        line(4)->updateLyricLineType(VLLyricLabel::kHighlight, position.fCurrentPercent, 0, 4);
        if (position.fCurrentPercent > 0)
            line(3)->updateLyricLineType(VLLyricLabel::kNormal, 0, 0, 3);
    } else if (!f.scrolling) {
        // The new sentence is taken up only after the animation has ended, because line numbers
        // are not reassigned before that. Clearing the flag allows the next roll.
        f.scrolled = false;
        m_sentenceID = e;
        if (int64_t(e) + 3 < lyric.GetSentenceCount() && line(7)->isLyricStringEmpty())
            fillLine(7, lyric, int64_t(e) + 3);
    }
}

void VLFullScreenLyricView::drawSentenceLyric(CLyricInfo& lyric, uint32_t t) {
    LyricPositionInfo position;
    if (!readPosition(lyric, t, &position))
        return;
    const SentenceInfo& current = *position.pCurrentSentenceInfo;
    const int32_t e = static_cast<int32_t>(current.index);
    RollFlags& f = flags(false);
    if (m_sentenceID == -1) {
        line(4)->setLyricString(current.text, 4);
        line(4)->updateLyricLineType(VLLyricLabel::kScroll, 0, 0, 4);
        if (const SentenceInfo* next = position.pPostSentenceInfo) {
            line(5)->setLyricString(next->text, 5);
            fillLine(6, lyric, next->index);
            fillLine(7, lyric, int64_t(next->index) + 1);
        } else {
            line(5)->setLyricString(std::string(), 5);
            fillLine(6, lyric, 1);
            fillLine(7, lyric, 2);
        }
        m_sentenceID = e;
        f = {};
        return;
    }
    const int32_t d = m_sentenceID;
    // Unlike the word mode, the roll comes at the start of a sentence, on the tick after it was
    // taken up.
    if (d == e && !f.scrolled) {
        roll(kSentenceRoll, VLLyricLabel::kScroll);
    } else if (d != e && !f.scrolling) {
        f.scrolled = false;
        m_sentenceID = e;
        if (int64_t(e) + 2 < lyric.GetSentenceCount() && line(7)->isLyricStringEmpty())
            fillLine(7, lyric, int64_t(e) + 2);
    } else {
        line(4)->updateLyricLineType(VLLyricLabel::kScroll, position.fCurrentPercent, 0, 4);
        if (position.fCurrentPercent > 0)
            line(3)->updateLyricLineType(VLLyricLabel::kNormal, 0, 0, 3);
    }
}

void VLFullScreenLyricView::roll(double duration, int newMiddleType) {
    RollFlags& f = flags(m_isWordByWorkLyric);
    // Both flags are raised before the animation starts, so that a tick during it cannot begin a
    // second roll.
    f.scrolled = true;
    f.scrolling = true;
    // The mode is kept by value because SetLyricInfo may change it during the animation, and the
    // completion must clear the same pair that was set here.
    const bool wordMode = m_isWordByWorkLyric;
    auto lines = m_lines;
    // The completion holds the view weakly, so a roll does not prolong its life. The view must be
    // owned by a shared pointer, or the labels would move without being renumbered.
    std::weak_ptr<UIResponder> self = weak_from_this();
    UIView::animateWithDuration(
        duration,
        [lines] {
            lines[0]->setHidden(true);
            for (const auto& label : lines) {
                CGRect frame = label->frame();
                frame.origin.y -= kLineHeight;
                label->setFrame(frame);
            }
        },
        [self, newMiddleType, wordMode](bool) {
            auto view = std::static_pointer_cast<VLFullScreenLyricView>(self.lock());
            // Cleared even when the view has gone, since the flags outlive it. Left set, it would
            // keep another view of this mode from taking up its next sentence.
            flags(wordMode).scrolling = false;
            if (!view)
                return;
            auto& l = view->m_lines;
            l[3]->updateLyricLineType(VLLyricLabel::kNormal, 0, 0, 4);
            l[4]->updateLyricLineType(newMiddleType, 0, 0, 5);
            std::rotate(l.begin(), l.begin() + 1, l.end());
            CGRect below = l[5]->frame();
            below.origin.y += kLineHeight;
            l[6]->setFrame(below);
            l[6]->setHidden(false);
            l[6]->setLyricString(std::string(), 7);
            for (int number : {1, 2, 3, 5, 6, 7})
                l[number - 1]->updateLyricLineType(VLLyricLabel::kNormal, 0, 0, number);
        });
}
