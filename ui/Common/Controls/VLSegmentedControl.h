#pragma once

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UISegmentedControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UIImageView;
class UILabel;
class VLSegmentedControl;

class VLSegmentedControlDelegate {
public:
    virtual ~VLSegmentedControlDelegate() = default;
    // Every selection, by a tap or in code.
    virtual void segmentedControlClick(VLSegmentedControl& control, long clickIndex) = 0;
    // A second tap on the segment already selected.
    virtual void familyFilterButtonClick() {}
};

// The app's switch between the sections of a screen. Style 0 is the platform's
// look in white and red; styles 1 and 2 draw their own white labels with a
// sliding red bar under the selection (style 2 adds an arrow on the third
// label); style 3 draws tabs, the selected one open and white, with red tip
// dots that mark sections with news. Any other style is a plain platform
// control.
class VLSegmentedControl : public UISegmentedControl {
public:
    static constexpr long kArrowLabelTag = 45421;

    VLSegmentedControl(CGRect frame, const std::vector<std::string>& items, int32_t style);
    ~VLSegmentedControl() override;

    // Selects as the platform does, then updates the looks and tells the delegate.
    void setSelectedSegmentIndex(long index) override;
    // The text of one own label; out of range changes nothing.
    void setTitle(const std::string& title, long index);
    void setAttributedTitle(const NSAttributedString& title, long index);
    // All labels in color, the one selected now in highLightColor; later
    // selections keep these colours.
    void setTitleColor(const UIColor& color, const UIColor& highLightColor);
    void showTipViewAtIndex(long index);
    void hideAllTipView();
    void familyFilterButtonClick();

    int32_t style() const { return m_style; }
    std::shared_ptr<VLSegmentedControlDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VLSegmentedControlDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::vector<std::shared_ptr<UILabel>>& labelArr() const { return m_labelArr; }
    const std::vector<std::shared_ptr<UIView>>& verticalLineArray() const { return m_verticalLineArray; }
    const std::vector<std::shared_ptr<UIView>>& levelLineArray() const { return m_levelLineArray; }
    const std::vector<std::shared_ptr<UIView>>& tipViewArray() const { return m_tipViewArray; }
    const std::shared_ptr<UIImageView>& selectItemBGImageView() const { return m_selectItemBGImageView; }
    int64_t selectItemLineWidth() const { return m_selectItemLineWidth; }

    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

private:
    void buildPlatformLook();
    void buildBarStyle(CGRect frame, const std::vector<std::string>& items);
    void buildTabStyle(CGRect frame, const std::vector<std::string>& items);
    std::shared_ptr<UILabel> addOwnLabel(size_t index, double segmentWidth, const std::string& title,
                                         double fontSize, const UIColor& color);
    void handleSelection();
    void moveBar(long index);
    void openTab(long index);
    CGPoint barCenter(long index) const;
    double segmentWidth() const;

    int32_t m_style = 0;
    std::weak_ptr<VLSegmentedControlDelegate> m_delegate;
    std::vector<std::shared_ptr<UILabel>> m_labelArr;
    std::shared_ptr<UIImageView> m_selectItemBGImageView;
    int64_t m_selectItemLineWidth = 0;
    std::vector<std::shared_ptr<UIView>> m_verticalLineArray;
    std::vector<std::shared_ptr<UIView>> m_levelLineArray;
    std::vector<std::shared_ptr<UIView>> m_tipViewArray;
};
