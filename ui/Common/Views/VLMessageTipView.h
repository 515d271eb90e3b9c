#pragma once

#include "platform/ui/UIImageView.h"

#include <cstdint>
#include <memory>

class UILabel;

// The red count badge of unread messages and new items. Counts above the cap
// show the cap with a plus sign; the badge widens with the digits.
class VLMessageTipView : public UIImageView {
public:
    explicit VLMessageTipView(CGRect frame = CGRectZero);

    void setCount(int32_t count) { setCount(count, true); }
    // With inLeftTop the badge keeps its origin and grows to the right; else it
    // keeps its right edge and grows to the left. Below 1 it hides.
    void setCount(int32_t count, bool inLeftTop);
    void setMaxCount(int32_t maxCount) { m_maxCount = maxCount; }

    const std::shared_ptr<UILabel>& messageCountLabel() const { return m_messageCountLabel; }

private:
    std::shared_ptr<UILabel> m_messageCountLabel;
    int64_t m_maxCount = 99;
};
