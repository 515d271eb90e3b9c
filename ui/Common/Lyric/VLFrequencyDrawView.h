#pragma once

#include "ui/Common/Lyric/VLFrequencyDrawView_Draw.h"

// The pitch band of the sing screen: a fixed background (the past strip, the
// rail with its pearls and the level lines) under the drawing view, to which
// every call is passed on.
class VLFrequencyDrawView : public UIView {
public:
    explicit VLFrequencyDrawView(CGRect frame, std::shared_ptr<DispatchQueue> scoringQueue = nullptr);

    void setLyric(std::weak_ptr<CLyricInfo> lyric, bool recalculatePoints) {
        m_pDrawPlace->setLyric(std::move(lyric), recalculatePoints);
    }
    void setMediaInterface(std::weak_ptr<CMediaInterface> media) {
        m_pDrawPlace->setMediaInterface(std::move(media));
    }
    void start() { m_pDrawPlace->start(); }
    void stop() { m_pDrawPlace->stop(); }
    void continueRun() { m_pDrawPlace->continueRun(); }
    int64_t getTotalPoint() const { return m_pDrawPlace->getTotalPoint(); }
    int64_t getTotalNum() const { return m_pDrawPlace->getTotalNum(); }
    void setDelegate(std::weak_ptr<VLFrequencyDrawViewDelegate> delegate) {
        m_pDrawPlace->setDelegate(std::move(delegate));
    }

    const std::shared_ptr<VLFrequencyDrawView_Draw>& drawPlace() const { return m_pDrawPlace; }

private:
    void initBackgroundView();

    std::shared_ptr<VLFrequencyDrawView_Draw> m_pDrawPlace;
};
