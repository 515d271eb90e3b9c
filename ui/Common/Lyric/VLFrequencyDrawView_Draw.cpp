/*
 * Draws a lyric's words as bars that move left past a fixed present line, moves a vernier with the
 * singer's level and has finished sentences scored. The timer only marks the band for redrawing;
 * drawRect reads the media time and does the rest, so drawing and scoring advance together.
 * Sentence scoring runs on a serial queue and its answers return on the main queue, where the
 * view's state is changed. m_nLastSentenceId carries that state: -1 waits for a sentence, -2 waits
 * for the queue, otherwise it is the index of the open sentence. The lyric and the media interface
 * must be set before start.
 */
#include "ui/Common/Lyric/VLFrequencyDrawView_Draw.h"

#include "base/Core/LyricParser/CLyricInfo.h"
#include "base/Tools/GlobalFunctions.h"
#include "media/Core/AudioScoreCalculate/Score/CScore.h"
#include "media/Core/MediaInterface/CMediaInterface.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSTimer.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRefreshInterval = 0.03;
constexpr double kVernierMove = 0.3;
// The x of the present line. At 10 ms a point, a word due in 1000 ms starts at 65 + 100 = 165.
constexpr int64_t kPresentX = 65;
constexpr int64_t kMsPerPoint = 10;
// The range is a divisor in levelTop, so this floor rules out zero and keeps a nearly flat song
// from being stretched over the whole band.
constexpr uint32_t kMinRange = 40;
constexpr int kSampleRate = 44100;
// Pitches come as u32 from files; squaring anything larger than this would
// overflow, and it lies far outside the band anyway.
constexpr int64_t kPitchLimit = 1000000;

// One queue serves all views that bring none of their own. Being serial, it runs a sentence's
// start before its end on the single scorer.
std::shared_ptr<DispatchQueue> defaultScoringQueue() {
    static auto queue = DispatchQueue::createSerial(VLFrequencyDrawView_Draw::kScoringQueueLabel);
    return queue;
}

} // namespace

const char* const VLFrequencyDrawView_Draw::kScoringQueueLabel = "com.Lyrano.SentenceEndQueue";

VLFrequencyDrawView_Draw::VLFrequencyDrawView_Draw(CGRect frame, std::shared_ptr<DispatchQueue> scoringQueue)
    : UIView(frame), m_dispatchQueue(scoringQueue ? std::move(scoringQueue) : defaultScoringQueue()) {
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
    m_pVernierImgRed = UIImage::imageNamed("recordWordVernierRed.png");
    m_pVernierImgGreen = UIImage::imageNamed("recordWordVernierGreen.png");
    m_pVernierImgYellow = UIImage::imageNamed("recordWordVernierYellow.png");
    // The yellow picture sets the size of the vernier, 18 by 28 if it is not found. The view is
    // centred on the present line and starts at the bottom.
    const CGSize vernier = m_pVernierImgYellow ? m_pVernierImgYellow->size() : CGSizeMake(18, 28);
    const double h = bounds().size.height;
    m_vernierImageView = std::make_shared<UIImageView>(
        CGRectMake(kPresentX - vernier.width / 2, h - vernier.height, vernier.width, vernier.height));
    m_vernierImageView->setImage(m_pVernierImgGreen);
    addSubview(m_vernierImageView);

    m_textLabel = std::make_shared<UILabel>(CGRectMake(0, h / 2 - 10, bounds().size.width, 20));
    m_textLabel->setText("该歌曲暂不支持打分！");
    m_textLabel->setTextAlignment(NSTextAlignment::Center);
    m_textLabel->setTextColor(UIColor::whiteColor());
    m_textLabel->setBackgroundColor(UIColor::clearColor());
    m_textLabel->setShadowColor(UIColor::colorWithWhite(0.375, 1));
    m_textLabel->setShadowOffset({1, 1});
    m_textLabel->setHidden(true);
    addSubview(m_textLabel);
}

VLFrequencyDrawView_Draw::~VLFrequencyDrawView_Draw() {
    if (m_pTimer)
        m_pTimer->invalidate();
    m_points.clear();
    CScore::GetInstance().Reset();
}

// With recalculatePoints the old scores go and new ones are made. Without it, stored scores are
// kept for replay; if there are none, the view falls back to scoring, as there is nothing to
// replay.
void VLFrequencyDrawView_Draw::setLyric(std::weak_ptr<CLyricInfo> lyric, bool recalculatePoints) {
    m_pLyricInfo = std::move(lyric);
    m_bRecalculatePoints = recalculatePoints;
    m_nLastSentenceId = 0;
    forgetPositions();
    if (recalculatePoints)
        m_points.clear();
    else if (!m_points.empty())
        return; // the stored scores will be replayed
    auto store = m_pLyricInfo.lock();
    m_points.assign(store ? store->GetSentenceCount() : 0, {});
    m_bRecalculatePoints = true;
}

void VLFrequencyDrawView_Draw::setMediaInterface(std::weak_ptr<CMediaInterface> media) {
    m_pMediaInterface = std::move(media);
}

void VLFrequencyDrawView_Draw::start() {
    auto lyric = m_pLyricInfo.lock();
    // Only lyrics of type 2 run here. In the other cases the label is shown and no timer is
    // started.
    if (!lyric || m_pMediaInterface.expired() || lyric->GetLyricType() != 2) {
        m_textLabel->setHidden(false);
        return;
    }
    // The old timer has to go first, because continueRun does nothing while one is set.
    if (m_pTimer)
        m_pTimer->invalidate();
    m_pTimer.reset();
    forgetPositions();
    if (m_bRecalculatePoints)
        m_points.assign(lyric->GetSentenceCount(), {});
    // No sentence is open; the first one that holds the media time will be opened.
    m_nLastSentenceId = -1;
    SentencePitchData first;
    lyric->GetSentenceInfo(0, &first);
    CScore::GetInstance().Reset();
    // A replay takes its points from m_points, so the scorer is set up only for new scores.
    if (m_bRecalculatePoints)
        CScore::GetInstance().Init(kSampleRate, first.referenceScale);
    // The comparison keeps the unsigned difference from wrapping. Pitches 60 to 80 give 20, which
    // is raised to 40.
    const uint32_t maxPitch = lyric->GetMaxPitch(), minPitch = lyric->GetMinPitch();
    m_uiLyricMaxMinRange = std::max(maxPitch > minPitch ? maxPitch - minPitch : 0, kMinRange);
    continueRun();
}

// Scores and the sentence state are kept, so continueRun can go on from here. The vernier's level
// starts again from 0. Without a timer drawRect draws nothing.
void VLFrequencyDrawView_Draw::stop() {
    if (m_pTimer)
        m_pTimer->invalidate();
    m_pTimer.reset();
    m_nOldRange = 0;
}

void VLFrequencyDrawView_Draw::continueRun() {
    auto lyric = m_pLyricInfo.lock();
    if (!lyric || lyric->GetLyricType() != 2 || m_pTimer)
        return;
    // From now on this view is drawn every frame over a still screen, which the
    // compositor keeps once and puts back; its memory is made here so that the
    // frame that first keeps it takes no fault on every fresh page.
    platform::Compositor::shared().reserveBackdrop();
    // The timer dies with the view (the destructor invalidates it), so the raw pointer is safe.
    m_pTimer =
        NSTimer::scheduledTimerWithTimeInterval(kRefreshInterval, true, [this](NSTimer&) { update(); });
}

// Totals are running sums, so the last positive one is the result, not their sum: totals of 80,
// 150 and 0 give 150.
int64_t VLFrequencyDrawView_Draw::getTotalPoint() const {
    for (auto entry = m_points.rbegin(); entry != m_points.rend(); ++entry)
        if (entry->total > 0)
            return static_cast<int64_t>(entry->total);
    return 0;
}

int64_t VLFrequencyDrawView_Draw::getTotalNum() const {
    auto lyric = m_pLyricInfo.lock();
    return lyric ? lyric->GetSentenceCount() : 0;
}

// The lowest level lies at 0.9 of the height, and a vernier centred there reaches half its own
// height below it. A height of 100 and a vernier of 28 give 114 minus 10, that is 104.
CGRect VLFrequencyDrawView_Draw::bandRect() const {
    const double vernierHalf = m_pVernierImgRed ? m_pVernierImgRed->size().height / 2 : 0;
    return CGRectMake(0, 0, screenWidth(), 0.9 * bounds().size.height + vernierHalf);
}

void VLFrequencyDrawView_Draw::update() {
    setNeedsDisplayInRect(bandRect());
}

void VLFrequencyDrawView_Draw::drawRect(CGRect) {
    auto lyric = m_pLyricInfo.lock();
    if (!m_pTimer || !lyric)
        return;
    // The draw records hold plain pointers into the lyric, so they are dropped before a different
    // lyric is used.
    if (m_recordsOf != lyric.get()) {
        forgetPositions();
        m_recordsOf = lyric.get();
    }
    auto media = m_pMediaInterface.lock();
    const int64_t t = media ? media->GetCurrentTime() : 0;
    // Without a usable word window the frame ends here, and scoring does not advance either.
    if (!refreshDrawWindow(*lyric, t))
        return;
    if (CGContext* context = UIGraphicsGetCurrentContext())
        renderFrequency(*context, t);
    if (media)
        renderVernier(*media, t);
    // The sentence is looked up again only when the time has left the known one. This comes before
    // stepScoring, which judges by that record.
    const SentenceInfo* current = m_drawSentenceInfo.pCurrentSentenceInfo;
    if (!current || t < current->start || t > current->end)
        lyric->GetPositionInfo(static_cast<uint32_t>(t), &m_drawSentenceInfo);
    stepScoring(*lyric, t);
}

bool VLFrequencyDrawView_Draw::refreshDrawWindow(CLyricInfo& lyric, int64_t t) {
    const LyricDrawWindow& w = m_drawWordInfo;
    // The media time at the right edge of the screen: with a width of 375, (375 - 65) * 10 = 3100
    // ms after t. A window whose last word ends earlier may leave room for more bars.
    const int64_t ahead = t + (static_cast<int64_t>(screenWidth()) - kPresentX) * kMsPerPoint;
    if (!w.pWordLeft || !w.pWordRight || !w.pWordCurrent || w.pWordRight->end < ahead ||
        w.pWordCurrent->end < t)
        lyric.GetDrawWindow(static_cast<uint32_t>(std::max<int64_t>(t, 0)), screenWidth(), &m_drawWordInfo);
    // renderFrequency walks from left to right by pointer, so both ends must be there and in
    // order. The current word may be missing.
    return w.pWordLeft && w.pWordRight && w.pWordLeft <= w.pWordRight;
}

void VLFrequencyDrawView_Draw::renderFrequency(CGContext& context, int64_t t) {
    context.saveGState();
    context.setShouldAntialias(true);
    for (const WordInfo* word = m_drawWordInfo.pWordLeft; word <= m_drawWordInfo.pWordRight; ++word) {
        const int64_t start = word->start, end = word->end;
        const int64_t x = (kPresentX * kMsPerPoint - t + start) / kMsPerPoint;
        // One point per 10 ms, less one as a gap to the next bar: 500 ms give 49. Words shorter
        // than 20 ms come out at 0 or less and are not drawn.
        const int64_t length = (end - start) * 100 / 1000 - 1;
        const int64_t pitch = std::min<int64_t>(word->pitch, kPitchLimit);
        drawOneWordFrequency(context, x, length, pitch * pitch / 100);
    }
    context.restoreGState();
}

void VLFrequencyDrawView_Draw::drawOneWordFrequency(CGContext& context, int64_t x, int64_t length,
                                                    int64_t value) {
    const double width = screenWidth();
    if (length <= 0 || x >= width || x + length <= 0)
        return;
    const double top = levelTop(value) - 2;
    // Full colour up to the present line, then fading to nothing at the right edge. With a width
    // of 375, x = 220 gives 155 / 310 = 0.5. The clamp is for bars already past the line.
    const double alpha = std::clamp((width - x) / (width - kPresentX), 0.0, 1.0);
    context.setFillColor(UIColor::colorWithRed(7 / 255.0, 211 / 255.0, 127 / 255.0, alpha));
    context.beginPath();
    context.addRoundedRect(CGRectMake(x, top, length, 4), 2);
    context.fillPath();
}

// Maps 0 to 0.9 of the height and the full range to 0.1. With height 100, range 40 and value 10 it
// gives 10 + 80 * 30 / 40 = 70. Larger values lie above the band's top level.
double VLFrequencyDrawView_Draw::levelTop(int64_t value) const {
    const double h = bounds().size.height;
    const double range = m_uiLyricMaxMinRange;
    return std::trunc(h / 10 + 0.8 * h * (range - value) / range);
}

// Limits a jump to 5 per frame and ignores changes of 1, so the vernier neither leaps nor
// trembles. From 20, a reading of 40 gives 25, 21 gives 20 and 23 gives 23.
int64_t VLFrequencyDrawView_Draw::smoothedLevel(int64_t old, int64_t current) {
    if (current - old >= 6)
        return old + 5;
    if (old - current >= 6)
        return old - 5;
    if (std::abs(current - old) < 2)
        return old;
    return current;
}

bool VLFrequencyDrawView_Draw::currentWordHolds(int64_t t) const {
    const WordInfo* word = m_drawWordInfo.pWordCurrent;
    return word && word->start <= t && t <= word->end;
}

void VLFrequencyDrawView_Draw::renderVernier(CMediaInterface& media, int64_t t) {
    const int64_t current = static_cast<int64_t>(1.2 * media.GetSingVolume());
    const bool inWord = currentWordHolds(t);
    // Between words the level is held, so the vernier rests where the last word left it.
    if (inWord)
        m_nOldRange = smoothedLevel(m_nOldRange, current);
    // The cap keeps the vernier from rising above the band's top level.
    const int64_t v = std::min<int64_t>(m_nOldRange, m_uiLyricMaxMinRange);
    const double y = levelTop(v);
    CGRect frame = m_vernierImageView->frame();
    const double top = y - frame.size.height / 2;
    frame.origin.y = top;
    UIView::animateWithDuration(kVernierMove, [&] { m_vernierImageView->setFrame(frame); });

    const int64_t d = inWord ? std::abs(v - static_cast<int64_t>(m_drawWordInfo.pWordCurrent->pitch)) : 0;
    // Green up to 19 and outside words, yellow from 20 to 59, red from 60. The delegate's limit is
    // a separate 29: a distance of 25 shows yellow but still counts as in line.
    if (!inWord || d <= 19)
        m_vernierImageView->setImage(m_pVernierImgGreen);
    else if (d <= 59)
        m_vernierImageView->setImage(m_pVernierImgYellow);
    else
        m_vernierImageView->setImage(m_pVernierImgRed);
    if (auto delegate = m_delegate.lock())
        delegate->didVernierChangedInLine(inWord && d <= 29, top);
}

void VLFrequencyDrawView_Draw::stepScoring(CLyricInfo& lyric, int64_t t) {
    const SentenceInfo* current = m_drawSentenceInfo.pCurrentSentenceInfo;
    // A task is on its way to the scorer. Nothing may be opened or closed until its answer sets
    // the state.
    if (m_nLastSentenceId == -2)
        return;
    if (m_nLastSentenceId == -1) {
        // The record can name a sentence that does not hold t, so between sentences the state
        // stays at -1.
        if (!current || t < current->start || t > current->end)
            return;
        if (m_bRecalculatePoints)
            queueSentenceStart(lyric, *current);
        else
            m_nLastSentenceId = static_cast<int32_t>(current->index);
        return;
    }
    const int32_t open = m_nLastSentenceId;
    if (current && static_cast<int32_t>(current->index) == open && current->end >= t)
        return;
    // The scorer's last level of a sentence is the loudness of one window of
    // sound that reaches past the sentence's end. Unless the next sentence has
    // begun and needs the scorer, the sentence stays open that long, so a line
    // sung to its end is heard whole whatever the phase of the frames.
    const bool nextBegun = current && static_cast<int32_t>(current->index) != open && t >= current->start;
    if (m_bRecalculatePoints && !nextBegun && t <= m_openSentenceEnd + CScore::kWindowMs)
        return;
    if (m_bRecalculatePoints) {
        queueSentenceEnd(open);
    } else {
        // In a replay updatePoint ignores the 0 and reports the stored point.
        updatePoint(open, 0);
        m_nLastSentenceId = -1;
    }
}

void VLFrequencyDrawView_Draw::queueSentenceStart(CLyricInfo& lyric, const SentenceInfo& sentence) {
    // Set before the task is queued, so the next frame cannot queue the same start again.
    m_nLastSentenceId = -2;
    // The reference data are copied here, on the main thread: the screen may
    // drop the lyric before the queue gets to the task.
    SentencePitchData data;
    lyric.GetSentenceInfo(sentence.index, &data);
    // The sentence opened is the one read now, not whatever is current when the answer arrives.
    const int32_t opened = static_cast<int32_t>(sentence.index);
    m_openSentenceEnd = sentence.end;
    // A weak pointer, so a waiting task does not keep a closed view alive. The view is locked only
    // on the main queue, where its members are changed.
    std::weak_ptr<UIResponder> self = weak_from_this();
    m_dispatchQueue->async([data = std::move(data), opened, self] {
        CScore::GetInstance().SentenceStart(data);
        DispatchQueue::main()->async([opened, self] {
            if (auto view = std::static_pointer_cast<VLFrequencyDrawView_Draw>(self.lock()))
                view->m_nLastSentenceId = opened;
        });
    });
}

void VLFrequencyDrawView_Draw::queueSentenceEnd(int32_t index) {
    m_nLastSentenceId = -2;
    std::weak_ptr<UIResponder> self = weak_from_this();
    m_dispatchQueue->async([index, self] {
        const int score = CScore::GetInstance().SentenceEnd();
        DispatchQueue::main()->async([index, score, self] {
            if (auto view = std::static_pointer_cast<VLFrequencyDrawView_Draw>(self.lock())) {
                // The score is stored before the state returns to -1, so the next sentence opens
                // with the running total up to date.
                view->updatePoint(index, score);
                view->m_nLastSentenceId = -1;
            }
        });
    });
}

void VLFrequencyDrawView_Draw::updatePoint(int32_t index, int32_t point) {
    // An answer can arrive after setLyric has replaced the scores with a shorter list, so the
    // index is checked here.
    if (index < 0 || static_cast<size_t>(index) >= m_points.size())
        return;
    _SentencePoints& entry = m_points[index];
    if (m_bRecalculatePoints) {
        // The running total continues from the nearest earlier scored sentence,
        // so a sentence that was passed without a score loses no earlier points.
        float before = 0;
        for (int32_t k = index - 1; k >= 0; --k)
            if (m_points[k].scored) {
                before = m_points[k].total;
                break;
            }
        // A negative score counts as 0. Points of 80, a sentence passed over, then 70 leave totals
        // of 80, 0 and 150.
        entry.point = static_cast<uint32_t>(std::max(point, 0));
        entry.total = static_cast<float>(entry.point) + before;
        entry.scored = true;
    }
    if (auto delegate = m_delegate.lock())
        delegate->didUpdatePoint(static_cast<int32_t>(entry.point));
}

// Empty records make the next drawRect look up words and sentence afresh. This must happen
// whenever the lyric changes, or the pointers would outlive their data.
void VLFrequencyDrawView_Draw::forgetPositions() {
    m_drawWordInfo = {};
    m_drawSentenceInfo = {};
    m_recordsOf = nullptr;
}
