#pragma once

#include "platform/ui/UIView.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The column of section index titles at a table's right edge. Touching or
// sliding over it reports the title under the finger.
class TableSectionIndexView : public UIView {
public:
    static constexpr double kWidth = 16;

    explicit TableSectionIndexView(std::function<void(long index)> onTouch);

    void setTitles(std::vector<std::string> titles);
    const std::vector<std::string>& titles() const { return m_titles; }
    // The middle of a title, in this view's coordinates.
    CGPoint centerOfTitle(long index) const;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void drawRect(CGRect rect) override;

private:
    void report(const UITouchSet& touches);
    double rowHeight() const;
    double top() const;

    std::function<void(long)> m_onTouch;
    std::vector<std::string> m_titles;
    long m_last = -1;
};

} // namespace platform
