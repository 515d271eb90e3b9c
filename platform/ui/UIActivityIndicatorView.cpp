/*
 * Draws a ring of spokes and turns it by moving the brightest spoke one place on each tick.
 * startAnimating schedules a single timer; tick advances the step, asks for a redraw and schedules
 * the next one, and drawRect works out each spoke's fade from the step. The timer id doubles as
 * the animating flag, with 0 for stopped.
 */
#include "platform/ui/UIActivityIndicatorView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kSpokes = 12;
// A full turn takes one second.
constexpr double kStepSeconds = 1.0 / kSpokes;

double sideFor(UIActivityIndicatorViewStyle style) {
    return style == UIActivityIndicatorViewStyle::WhiteLarge ? 37 : 20;
}

UIColor colorFor(UIActivityIndicatorViewStyle style) {
    return style == UIActivityIndicatorViewStyle::Gray ? UIColor::grayColor() : UIColor::whiteColor();
}

} // namespace

UIActivityIndicatorView::UIActivityIndicatorView(UIActivityIndicatorViewStyle style)
    : UIView(CGRectMake(0, 0, sideFor(style), sideFor(style))), m_style(style), m_color(colorFor(style)) {
    setBackgroundColor(std::nullopt);
    setOpaque(false);
    setUserInteractionEnabled(false);
    setHidden(true);
}

// The pending timer holds a plain pointer to this view, so it has to be cancelled before the view
// goes.
UIActivityIndicatorView::~UIActivityIndicatorView() {
    stopTimer();
}

// Replaces a colour given with setColor. The centre is put back after the resize, so going from 20
// to 37 points grows the view about its middle.
void UIActivityIndicatorView::setStyle(UIActivityIndicatorViewStyle style) {
    m_style = style;
    m_color = colorFor(style);
    CGPoint middle = center();
    setBounds(CGRectMake(0, 0, sideFor(style), sideFor(style)));
    setCenter(middle);
    setNeedsDisplay();
}

void UIActivityIndicatorView::setColor(const UIColor& color) {
    m_color = color;
    setNeedsDisplay();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool on) {
    m_hidesWhenStopped = on;
    if (!isAnimating())
        setHidden(on);
}

void UIActivityIndicatorView::startAnimating() {
    setHidden(false);
    if (isAnimating())
        return;
    // Kept so that stopTimer cancels the id only in the run loop generation it came from.
    m_timerGeneration = platform::RunLoop::main().generation();
    m_timer = platform::RunLoop::main().scheduleAfter(kStepSeconds, [this] { tick(); });
}

void UIActivityIndicatorView::stopAnimating() {
    stopTimer();
    if (m_hidesWhenStopped)
        setHidden(true);
}

void UIActivityIndicatorView::stopTimer() {
    // A timer from before a run loop reset is gone already.
    if (m_timer && m_timerGeneration == platform::RunLoop::main().generation())
        platform::RunLoop::main().cancel(m_timer);
    m_timer = 0;
}

void UIActivityIndicatorView::tick() {
    m_step = (m_step + 1) % kSpokes;
    setNeedsDisplay();
    m_timer = platform::RunLoop::main().scheduleAfter(kStepSeconds, [this] { tick(); });
}

void UIActivityIndicatorView::didMoveToWindow() {
    setNeedsDisplay();
}

CGSize UIActivityIndicatorView::sizeThatFits(CGSize) const {
    return CGSizeMake(sideFor(m_style), sideFor(m_style));
}

// Spokes fade behind the brightest one, so the turning reads as motion.
void UIActivityIndicatorView::drawRect(CGRect) {
    auto* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    CGRect b = bounds();
    double radius = std::min(b.size.width, b.size.height) / 2;
    double length = radius * 0.45;
    double width = std::max(1.5, radius * 0.16);
    for (int i = 0; i < kSpokes; ++i) {
        // With the step at 2, spoke 2 has age 0 and full strength, spoke 1 has age 1 and 0.93 of
        // it, and spoke 3 has age 11 and 0.23. Adding kSpokes keeps the remainder from going
        // negative.
        int age = (m_step - i + kSpokes) % kSpokes;
        context->saveGState();
        context->translateCTM(CGRectGetMidX(b), CGRectGetMidY(b));
        context->rotateCTM(2 * std::numbers::pi * i / kSpokes);
        context->setFillColor(m_color.colorWithAlphaComponent(m_color.alpha() * (1 - age * 0.07)));
        context->fillRect(CGRectMake(-width / 2, -radius, width, length));
        context->restoreGState();
    }
}
