#pragma once

#include "platform/graphics/UIFont.h"
#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>
#include <vector>

class UILabel;

// One column of rolling digits: a window one digit high through which a
// vertical strip of digits is seen. Preparing a change puts a strip at its
// start (its last line in the window); commitChange moves it to its end (its
// first line in the window), which inside an animation is the roll.
class TbqScrollDigitView : public UIView {
public:
    explicit TbqScrollDigitView(CGRect frame = CGRectZero);

    void didConfigFinish();

    void setDigitAndCommit(uint64_t digit);
    // Rolls up from old to new; a smaller new digit shows at once.
    void setDigit(uint64_t newDigit, uint64_t oldDigit);
    void setDigitFromLast(uint64_t newDigit) { setDigit(newDigit, m_digit); }
    void setDigitFast(uint64_t newDigit);
    // Through length - 2 random digits; lengths below 2 count as 2.
    void setRandomScrollDigit(uint64_t newDigit, uint64_t length);
    void commitChange();

    uint64_t digit() const { return m_digit; }
    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<UIView> view) { m_backgroundView = std::move(view); }
    const UIFont& digitFont() const { return m_digitFont; }
    void setDigitFont(const UIFont& font) { m_digitFont = font; }
    const std::shared_ptr<UILabel>& label() const { return m_label; }
    double oneDigitHeight() const { return m_oneDigitHeight; }

    // The random strips draw from this generator; tests seed it.
    static void seedRandomDigits(uint32_t seed);

private:
    void showStrip(const std::vector<uint64_t>& lines);

    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIView> m_digitWindow;
    std::shared_ptr<UILabel> m_label;
    uint64_t m_digit = 0;
    UIFont m_digitFont = UIFont::systemFontOfSize(17);
    double m_oneDigitHeight = 0;
    CGSize m_digitSize;
};
