#pragma once

#include "platform/ui/UIView.h"

#include <cstdint>

enum class UIActivityIndicatorViewStyle { WhiteLarge, White, Gray };

// Twelve spokes turning one step at a time on the run loop's clock while
// animating; hidden while stopped unless told otherwise.
class UIActivityIndicatorView : public UIView {
public:
    explicit UIActivityIndicatorView(
        UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::White);
    ~UIActivityIndicatorView() override;

    UIActivityIndicatorViewStyle style() const { return m_style; }
    void setStyle(UIActivityIndicatorViewStyle style);
    const UIColor& color() const { return m_color; }
    void setColor(const UIColor& color);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool on);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_timer != 0; }
    // Which spoke is brightest now (0 to 11).
    int step() const { return m_step; }

    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(CGRect rect) override;
    void didMoveToWindow() override;

private:
    void tick();
    void stopTimer();

    UIActivityIndicatorViewStyle m_style;
    UIColor m_color = UIColor::whiteColor();
    bool m_hidesWhenStopped = true;
    int m_step = 0;
    uint64_t m_timer = 0;
    uint64_t m_timerGeneration = 0;
};
