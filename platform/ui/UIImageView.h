#pragma once

#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>
#include <vector>

class UIImage;

// Shows an image as its layer's contents, placed by the content mode. Frames
// (animationImages, or the frames of an animated image such as a GIF) are shown
// one after another on the run loop's clock.
class UIImageView : public UIView {
public:
    explicit UIImageView(CGRect frame = CGRectZero);
    explicit UIImageView(std::shared_ptr<UIImage> image);
    ~UIImageView() override;

    const std::shared_ptr<UIImage>& image() const { return m_image; }
    void setImage(std::shared_ptr<UIImage> image);
    void setContentMode(UIViewContentMode mode) override;

    const std::vector<std::shared_ptr<UIImage>>& animationImages() const { return m_animationImages; }
    void setAnimationImages(std::vector<std::shared_ptr<UIImage>> images);
    double animationDuration() const { return m_duration; }
    void setAnimationDuration(double seconds) { m_duration = seconds; }
    // 0 repeats for ever.
    int animationRepeatCount() const { return m_repeatCount; }
    void setAnimationRepeatCount(int count) { m_repeatCount = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    // The frame shown now (index into the frames), or -1.
    int currentFrameIndex() const { return m_frameIndex; }

    CGSize sizeThatFits(CGSize size) const override;

private:
    void showFrame();
    void stopTimer();

    std::shared_ptr<UIImage> m_image;
    std::vector<std::shared_ptr<UIImage>> m_animationImages;
    double m_duration = 0;
    int m_repeatCount = 0;
    bool m_animating = false;
    double m_start = 0;
    int m_frameIndex = -1;
    uint64_t m_timer = 0;
    uint64_t m_timerGeneration = 0;
    // Frames and per-frame delays of what is animating.
    std::vector<std::shared_ptr<UIImage>> m_frames;
    std::vector<double> m_delays;
};
