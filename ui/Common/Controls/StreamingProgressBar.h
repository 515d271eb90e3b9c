#pragma once

#include "platform/ui/UISlider.h"

#include <memory>
#include <string>

class UIImage;
class UILabel;

// The seek bar of the play centre and of the take review. Under the slider's
// own track and thumb it draws three layers: the background, the buffered
// part and the played part, each a stretchable picture filling its fraction
// of the track. It redraws only when an edge moves by a whole point, and can
// show a text (the play time) on its thumb.
class StreamingProgressBar : public UISlider {
public:
    explicit StreamingProgressBar(CGRect frame = CGRectZero);
    ~StreamingProgressBar() override;

    void setProgressBackgroundImage(const std::shared_ptr<UIImage>& image, int leftCapWidth,
                                    int topCapHeight);
    void setProgressImage(const std::shared_ptr<UIImage>& image, int leftCapWidth, int topCapHeight);
    void setValueImage(const std::shared_ptr<UIImage>& image, int leftCapWidth, int topCapHeight);
    const std::shared_ptr<UIImage>& backgroundImage() const { return m_backgroundImage; }
    const std::shared_ptr<UIImage>& progressImage() const { return m_progressImage; }
    const std::shared_ptr<UIImage>& valueImage() const { return m_valueImage; }

    // The buffered fraction, clamped to 0 to 1.
    float progress() const { return m_progress; }
    void setProgress(float progress);
    // Moves the thumb as the slider does.
    void setValue(float value);

    void showValueLabel();
    void setValueLabelText(const std::string& text);
    const std::shared_ptr<UILabel>& valueLabel() const { return m_valueLabel; }

    bool bSeeking() const { return m_bSeeking; }
    void setBSeeking(bool seeking) { m_bSeeking = seeking; }
    float progress1() const { return m_progress1; }
    float value1() const { return m_value1; }

    void drawRect(CGRect rect) override;
    // How many times the layers were drawn (the redraw rules are checked by it).
    int drawCount() const { return m_drawCount; }

private:
    void drawTrackPart(const UIImage& image, double fraction, CGRect track);

    std::shared_ptr<UIImage> m_backgroundImage;
    std::shared_ptr<UIImage> m_progressImage;
    std::shared_ptr<UIImage> m_valueImage;
    float m_progress = 0;
    float m_progress1 = 0;
    float m_value1 = 0;
    std::shared_ptr<UILabel> m_valueLabel;
    bool m_bSeeking = false;
    int m_drawCount = 0;
};
