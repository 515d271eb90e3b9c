#pragma once

#include "platform/ui/UIScrollView.h"
#include "ui/sing/VLFilterViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

class UIButton;
class UILabel;

// The strip of five round camera filters shown while a video take waits to
// start: the chosen one has a red ring and a red name. Button n carries the
// tag n, its name the tag n + 654. Main thread.
class VLFilterView : public UIScrollView {
public:
    static constexpr long kLabelTagOffset = 654;
    static constexpr double kButtonSize = 75;
    static constexpr double kButtonPitch = 85;
    static constexpr double kSelectedBorder = 3;

    explicit VLFilterView(CGRect frame);

    std::shared_ptr<VLFilterViewDelegate> filterDelegate() const { return m_filterDelegate.lock(); }
    void setFilterDelegate(std::weak_ptr<VLFilterViewDelegate> delegate) {
        m_filterDelegate = std::move(delegate);
    }
    // The chosen button's number, 1 to 5; setting it does not move the highlight.
    int oldSelect() const { return m_oldSelect; }
    void setOldSelect(int select) { m_oldSelect = select; }

    const std::vector<std::string>& titleArray() const { return m_titleArray; }
    std::shared_ptr<UIButton> buttonAt(int number);
    std::shared_ptr<UILabel> labelAt(int number);

    void modelButtonClick(UIButton& sender);

private:
    void initSubViews();
    void highlight(int number, bool on);

    std::vector<std::string> m_titleArray;
    int m_oldSelect = 1;
    std::weak_ptr<VLFilterViewDelegate> m_filterDelegate;
};
