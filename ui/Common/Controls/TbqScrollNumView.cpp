/*
 * Splits a number into decimal digits and gives each to its own TbqScrollDigitView, units at the
 * right. didConfigFinish lays out the columns and shows the current value; setNumber prepares a
 * strip in the columns that need one, then commits them all inside one animation. Properties that
 * shape the columns take effect only at the next didConfigFinish.
 */
#include "ui/Common/Controls/TbqScrollNumView.h"

#include "ui/Common/Controls/TbqScrollDigitView.h"

#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewCopy.h"

#include <algorithm>

namespace {

// 10 to the 20th no longer fits 64 bits: every digit from there on is 0.
constexpr uint64_t kDigitsInUInt64 = 20;

} // namespace

TbqScrollNumView::TbqScrollNumView(CGRect frame) : UIView(frame) {}

uint64_t TbqScrollNumView::digitFromNum(uint64_t number, uint64_t index) {
    if (index >= kDigitsInUInt64)
        return 0;
    // For 1234 and index 1, one division leaves 123, whose remainder is 3.
    for (uint64_t i = 0; i < index; ++i)
        number /= 10;
    return number % 10;
}

void TbqScrollNumView::didConfigFinish() {
    for (auto& column : m_numberViews)
        column->removeFromSuperview();
    m_numberViews.clear();

    const double width = bounds().size.width;
    const double height = bounds().size.height;
    if (m_backgroundView) {
        m_backgroundView->setFrame(CGRectMake(0, 0, width, height));
        addSubview(m_backgroundView);
    }
    // Leaves before the division by the column count below.
    if (m_numberSize == 0)
        return;
    const double gap = m_splitSpaceWidth;
    const double padding = m_topAndBottomPadding;
    const auto n = static_cast<double>(m_numberSize);
    // A gap stands on both sides of every column. With width 98, three columns and a gap of 2,
    // each column is 30 wide and x runs 66, 34, 2.
    const double columnWidth = std::max(0.0, (width - (n + 1) * gap) / n);
    for (uint64_t i = 0; i < m_numberSize; ++i) {
        const double x = width - static_cast<double>(i + 1) * (columnWidth + gap);
        auto column = std::make_shared<TbqScrollDigitView>(
            CGRectMake(x, padding, columnWidth, std::max(0.0, height - 2 * padding)));
        if (m_digitBackgroundView)
            column->setBackgroundView(copyView(*m_digitBackgroundView));
        // The font goes in before the column's didConfigFinish, which measures with it; the text
        // colour has to wait until after, when the label exists.
        column->setDigitFont(m_digitFont);
        column->didConfigFinish();
        column->setDigitAndCommit(digitIndex(i));
        if (m_digitColor)
            column->label()->setTextColor(*m_digitColor);
        m_numberViews.push_back(column);
        addSubview(column);
    }
}

void TbqScrollNumView::prepareColumn(TbqScrollDigitView& column, uint64_t newDigit, int32_t type) const {
    switch (type) {
    case 0:
        // Equal digits make setDigit show a single line, without a roll.
        column.setDigit(newDigit, newDigit);
        break;
    case 1:
        column.setDigit(newDigit, 0);
        break;
    case 2:
        column.setDigitFromLast(newDigit);
        break;
    case 3:
        column.setRandomScrollDigit(newDigit, m_randomLength);
        break;
    case 4:
        column.setDigitFast(newDigit);
        break;
    default:
        break;
    }
}

void TbqScrollNumView::setNumber(uint64_t number, int32_t animationType, double animationTime) {
    for (uint64_t i = 0; i < m_numberViews.size(); ++i) {
        const uint64_t newDigit = digitFromNum(number, i);
        // Compares with the old number, so m_numberValue must not change until the end. From 129
        // to 130 with type 2, the tens roll from 2 to 3, the units show 0 at once and the hundreds
        // are left alone.
        if (newDigit != digitIndex(i) || animationType == 3)
            prepareColumn(*m_numberViews[i], newDigit, animationType);
    }
    auto columns = m_numberViews;
    // Columns that were not prepared already rest at y = 0, so committing them moves nothing.
    UIView::animateWithDuration(animationTime, [&] {
        for (auto& column : columns)
            column->commitChange();
    });
    m_numberValue = number;
}
