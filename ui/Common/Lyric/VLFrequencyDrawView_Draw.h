#pragma once

#include "ui/Common/Lyric/VLFrequencyDrawViewDelegate.h"

#include "base/Core/LyricParser/LyricRecords.h"
#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>
#include <vector>

class CLyricInfo;
class CMediaInterface;
class DispatchQueue;
class NSTimer;
class UIImage;
class UIImageView;
class UILabel;

// The drawing of the pitch band and the scoring it drives. One point of width
// is 10 ms; the present lies 65 points from the left edge. While running it
// redraws the band every 0.03 s, moves the vernier with the microphone level,
// and opens and closes each sentence on the scorer through its serial queue.
class VLFrequencyDrawView_Draw : public UIView {
public:
    struct _SentencePoints {
        uint32_t point = 0;
        float total = 0;     // running total up to and including this sentence
        bool scored = false; // a score was filed for this sentence
    };

    // The queue runs the scorer's sentence starts and ends; by default the
    // band's own serial queue.
    explicit VLFrequencyDrawView_Draw(CGRect frame, std::shared_ptr<DispatchQueue> scoringQueue = nullptr);
    ~VLFrequencyDrawView_Draw() override;

    void setLyric(std::weak_ptr<CLyricInfo> lyric, bool recalculatePoints);
    void setMediaInterface(std::weak_ptr<CMediaInterface> media);
    void start();
    void stop();
    void continueRun();
    int64_t getTotalPoint() const;
    int64_t getTotalNum() const;
    void setDelegate(std::weak_ptr<VLFrequencyDrawViewDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    void update();

    void drawRect(CGRect rect) override;

    // For the screen and for tests.
    int32_t lastSentenceId() const { return m_nLastSentenceId; }
    const std::vector<_SentencePoints>& sentencePoints() const { return m_points; }
    bool isRunning() const { return m_pTimer != nullptr; }
    const std::shared_ptr<UIImageView>& vernierImageView() const { return m_vernierImageView; }
    const std::shared_ptr<UILabel>& textLabel() const { return m_textLabel; }
    // The rectangle marked for display at every refresh.
    CGRect bandRect() const;

    static const char* const kScoringQueueLabel;
    // The vernier's next level from its present one and the new reading: at
    // most 5 a frame, and still for changes below 2.
    static int64_t smoothedLevel(int64_t old, int64_t current);

private:
    bool refreshDrawWindow(CLyricInfo& lyric, int64_t t);
    void renderFrequency(CGContext& context, int64_t t);
    void drawOneWordFrequency(CGContext& context, int64_t x, int64_t length, int64_t value);
    void renderVernier(CMediaInterface& media, int64_t t);
    void stepScoring(CLyricInfo& lyric, int64_t t);
    void queueSentenceStart(CLyricInfo& lyric, const SentenceInfo& sentence);
    void queueSentenceEnd(int32_t index);
    void updatePoint(int32_t index, int32_t point);
    double levelTop(int64_t value) const;
    bool currentWordHolds(int64_t t) const;
    void forgetPositions();

    std::weak_ptr<CLyricInfo> m_pLyricInfo;
    std::weak_ptr<CMediaInterface> m_pMediaInterface;
    // The records below point into this lyric; they are dropped when another one is read.
    const CLyricInfo* m_recordsOf = nullptr;
    LyricDrawWindow m_drawWordInfo;
    LyricPositionInfo m_drawSentenceInfo;
    std::vector<_SentencePoints> m_points;
    std::shared_ptr<NSTimer> m_pTimer;
    std::shared_ptr<UIImage> m_pVernierImgRed, m_pVernierImgGreen, m_pVernierImgYellow;
    std::shared_ptr<UIImageView> m_vernierImageView;
    int32_t m_nLastSentenceId = 0;
    // The end of the sentence being scored, in lyric milliseconds.
    int64_t m_openSentenceEnd = 0;
    uint32_t m_uiLyricMaxMinRange = 40;
    std::shared_ptr<DispatchQueue> m_dispatchQueue;
    bool m_bRecalculatePoints = false;
    int64_t m_nOldRange = 0;
    std::shared_ptr<UILabel> m_textLabel;
    std::weak_ptr<VLFrequencyDrawViewDelegate> m_delegate;
};
