/*
 * Shows one digit through a clipping window and rolls to another by sliding a multi-line label
 * behind it. The setters build a strip of lines and showStrip places it with the old digit in
 * view; commitChange then slides it to the new one. didConfigFinish must run first, after the font
 * and frame are set, because it measures the line height that all the placing rests on.
 */
#include "ui/Common/Controls/TbqScrollDigitView.h"

#include "base/category/NSStringExtended.h"
#include "platform/ui/UILabel.h"

#include <algorithm>
#include <random>
#include <string>

namespace {

constexpr double kMeasureHeight = 9999;
constexpr double kDigitLineSpacing = 2;
constexpr uint64_t kShortestRandomStrip = 2;

// One generator serves all columns, seeded once at first use, so seedRandomDigits affects every
// column at once.
std::mt19937& randomDigits() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

} // namespace

TbqScrollDigitView::TbqScrollDigitView(CGRect frame) : UIView(frame) {}

void TbqScrollDigitView::seedRandomDigits(uint32_t seed) {
    randomDigits().seed(seed);
}

void TbqScrollDigitView::didConfigFinish() {
    const CGSize size = bounds().size;
    // A background set beforehand is kept; otherwise a clear one is made. It is added before the
    // window so that it lies behind the digits.
    if (!m_backgroundView) {
        m_backgroundView = std::make_shared<UIView>();
        m_backgroundView->setBackgroundColor(UIColor::clearColor());
    }
    m_backgroundView->setFrame(CGRectMake(0, 0, size.width, size.height));
    addSubview(m_backgroundView);

    // Every digit is as wide as "8" at most, and one line of the strip as high.
    m_digitSize =
        boundingRectWithSize("8", CGSizeMake(size.width, kMeasureHeight), m_digitFont, kDigitLineSpacing)
            .size;
    m_oneDigitHeight = m_digitSize.height;
    m_digitWindow = std::make_shared<UIView>(CGRectMake((size.width - m_digitSize.width) / 2,
                                                        (size.height - m_digitSize.height) / 2,
                                                        m_digitSize.width, m_digitSize.height));
    m_digitWindow->setBackgroundColor(UIColor::clearColor());
    // Clipping hides the strip's other lines.
    m_digitWindow->setClipsToBounds(true);
    addSubview(m_digitWindow);

    m_label = std::make_shared<UILabel>(CGRectMake(0, 0, m_digitSize.width, m_digitSize.height));
    m_label->setBackgroundColor(UIColor::clearColor());
    m_label->setFont(m_digitFont);
    // Zero lifts the line limit, which a strip of several lines needs.
    m_label->setNumberOfLines(0);
    m_digitWindow->addSubview(m_label);
    // Shows a digit that was set before the label existed.
    setDigitAndCommit(m_digit);
}

// The strip's first line is the digit that ends in the window; it starts
// with its last line there.
void TbqScrollDigitView::showStrip(const std::vector<uint64_t>& lines) {
    if (!m_label)
        return;
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\n" : "") + std::to_string(lines[i]);
    // Four lines of height 20 give a label 80 high at y = -60, so the fourth line is in view. A
    // single line lands at y = 0 and needs no commitChange.
    const auto count = static_cast<double>(lines.size());
    m_label->setText(text);
    m_label->setFrame(
        CGRectMake(0, (1 - count) * m_oneDigitHeight, m_digitSize.width, count * m_oneDigitHeight));
}

void TbqScrollDigitView::setDigitAndCommit(uint64_t digit) {
    showStrip({digit});
    m_digit = digit;
}

void TbqScrollDigitView::setDigit(uint64_t newDigit, uint64_t oldDigit) {
    if (newDigit <= oldDigit) {
        // Equal, or going down (back to 0 included): the window shows the new
        // digit at once.
        showStrip({newDigit});
    } else {
        std::vector<uint64_t> lines;
        // The test comes before the decrement, so the unsigned counter can include 0: from 1 to 3
        // the lines are 3, 2, 1.
        for (uint64_t d = newDigit + 1; d-- > oldDigit;)
            lines.push_back(d);
        showStrip(lines);
    }
    m_digit = newDigit;
}

void TbqScrollDigitView::setDigitFast(uint64_t newDigit) {
    showStrip({newDigit, m_digit});
    m_digit = newDigit;
}

void TbqScrollDigitView::setRandomScrollDigit(uint64_t newDigit, uint64_t length) {
    // Raised before the subtraction below, as length - 2 would wrap round for an unsigned 0 or 1.
    // A length of 10 gives the new digit, 8 random ones and the old digit.
    length = std::max(length, kShortestRandomStrip);
    std::uniform_int_distribution<uint64_t> digits(0, 9);
    std::vector<uint64_t> lines{newDigit};
    for (uint64_t i = 0; i < length - 2; ++i)
        lines.push_back(digits(randomDigits()));
    lines.push_back(m_digit);
    showStrip(lines);
    m_digit = newDigit;
}

void TbqScrollDigitView::commitChange() {
    if (!m_label)
        return;
    CGRect frame = m_label->frame();
    frame.origin.y = 0;
    m_label->setFrame(frame);
}
