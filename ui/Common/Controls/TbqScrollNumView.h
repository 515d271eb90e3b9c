#pragma once

#include "platform/graphics/UIFont.h"
#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TbqScrollDigitView;

// A whole number as a row of digit columns that roll like a mechanical
// counter. The owner sets the properties, calls didConfigFinish, then rolls
// to new values with setNumber. Digits beyond the columns are not shown.
class TbqScrollNumView : public UIView {
public:
    explicit TbqScrollNumView(CGRect frame = CGRectZero);

    // Builds the columns; a second call replaces the first set.
    void didConfigFinish();
    // Type 0 sets the digits, 1 counts each changed column up from 0, 2 rolls
    // up from the digit shown, 3 rolls every column through random digits, 4
    // rolls straight from the old digit to the new; other types change nothing.
    void setNumber(uint64_t number, int32_t animationType, double animationTime);

    // The digit at index counted from the right (0 the units).
    static uint64_t digitFromNum(uint64_t number, uint64_t index);
    uint64_t digitIndex(uint64_t index) const { return digitFromNum(m_numberValue, index); }

    uint64_t numberValue() const { return m_numberValue; }
    uint64_t numberSize() const { return m_numberSize; }
    void setNumberSize(uint64_t size) { m_numberSize = size; }
    double splitSpaceWidth() const { return m_splitSpaceWidth; }
    void setSplitSpaceWidth(double width) { m_splitSpaceWidth = width; }
    double topAndBottomPadding() const { return m_topAndBottomPadding; }
    void setTopAndBottomPadding(double padding) { m_topAndBottomPadding = padding; }
    const UIFont& digitFont() const { return m_digitFont; }
    void setDigitFont(const UIFont& font) { m_digitFont = font; }
    const std::optional<UIColor>& digitColor() const { return m_digitColor; }
    void setDigitColor(std::optional<UIColor> color) { m_digitColor = std::move(color); }
    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<UIView> view) { m_backgroundView = std::move(view); }
    // A template copied behind every column.
    const std::shared_ptr<UIView>& digitBackgroundView() const { return m_digitBackgroundView; }
    void setDigitBackgroundView(std::shared_ptr<UIView> view) { m_digitBackgroundView = std::move(view); }
    uint64_t randomLength() const { return m_randomLength; }
    void setRandomLength(uint64_t length) { m_randomLength = length; }
    // Index 0 is the units column.
    const std::vector<std::shared_ptr<TbqScrollDigitView>>& numberViews() const { return m_numberViews; }

private:
    void prepareColumn(TbqScrollDigitView& column, uint64_t newDigit, int32_t type) const;

    uint64_t m_numberSize = 1;
    uint64_t m_numberValue = 0;
    double m_splitSpaceWidth = 2;
    double m_topAndBottomPadding = 2;
    UIFont m_digitFont = UIFont::systemFontOfSize(17);
    std::optional<UIColor> m_digitColor;
    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIView> m_digitBackgroundView;
    std::vector<std::shared_ptr<TbqScrollDigitView>> m_numberViews;
    uint64_t m_randomLength = 10;
};
