#pragma once

#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <vector>

class CMediaInterface;
class NSTimer;

// A row of thin bars that rise and fall with the singer's level. It polls
// its source itself, one bar per tick, so that a sweep over every bar takes
// a quarter of a second whatever the width; without a source the bars only
// flicker near the bottom. Main thread.
class AudioVolumeView : public UIView {
public:
    // A whole number from 0 to bound - 1.
    using RandomSource = std::function<int(int bound)>;

    static constexpr double kBarPitch = 13;
    static constexpr double kBarWidth = 12;
    static constexpr double kSweepSeconds = 0.25;
    static constexpr double kBarSeconds = 0.35;

    explicit AudioVolumeView(CGRect frame);
    ~AudioVolumeView() override;

    // Not owned: the caller clears it before the source goes.
    void setMediaInterface(std::weak_ptr<CMediaInterface> media) { m_mediaInterface = std::move(media); }
    void start();
    void stop();
    // Tests replace the flicker's randomness.
    void setRandomSource(RandomSource source) { m_random = std::move(source); }

    int numberOfBars() const { return m_numberOfBars; }
    int kRadius() const { return m_kRadius; }
    const std::vector<std::shared_ptr<UIView>>& barArray() const { return m_barArray; }
    bool isRunning() const { return m_timer != nullptr; }
    double tickInterval() const;

private:
    void ticker();
    int random(int bound) const;

    int m_numberOfBars = 0;
    int m_kRadius = 0;
    std::vector<std::shared_ptr<UIView>> m_barArray;
    int m_curBar = 0;
    std::weak_ptr<CMediaInterface> m_mediaInterface;
    std::shared_ptr<NSTimer> m_timer;
    RandomSource m_random;
};
