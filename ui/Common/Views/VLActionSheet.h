#pragma once

#include "platform/ui/UIView.h"

#include <memory>
#include <string>
#include <vector>

class UIButton;
class UILabel;
class UIScrollView;
class UIToolbar;
class UIGestureRecognizerDelegate;
class VLActionSheet;

// The sheet's delegate. It takes the chosen item only when it also
// implements VLActionSheetItemDelegate; otherwise a tap on an item does nothing.
class VLActionSheetDelegate {
public:
    virtual ~VLActionSheetDelegate() = default;
};

class VLActionSheetItemDelegate {
public:
    virtual ~VLActionSheetItemDelegate() = default;
    virtual void didSelectItem(VLActionSheet& sheet, long index) = 0;
};

// The app's bottom sheet: over a dimmed screen, a panel of icon items three
// to a row (100 points a row), an optional red hint under them, and a
// separate cancel button "取消". A choice, the cancel button or a tap
// anywhere outside the buttons slides it away. Made for one use.
class VLActionSheet : public UIView {
public:
    static constexpr double kRowHeight = 100;
    static constexpr double kSlideSeconds = 0.5;
    static constexpr double kDimSeconds = 0.2;
    static constexpr double kDimAlpha = 0.6;

    // The frame is ignored: the sheet covers the main screen.
    VLActionSheet(CGRect frame, long rowCount);

    // Picture names and titles, one item each.
    void setContentWithImageArray(const std::vector<std::string>& imageNames,
                                  const std::vector<std::string>& titles);
    // Adds, changes or (with an empty text) removes the hint under the items.
    void setHintText(const std::string& text);

    void showInView(const std::shared_ptr<UIView>& view);
    void removeView();

    void setDelegate(std::weak_ptr<VLActionSheetDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<VLActionSheetDelegate> delegate() const { return m_delegate.lock(); }

    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<UIToolbar>& scrollViewBgView() const { return m_scrollViewBgView; }
    const std::shared_ptr<UILabel>& hintLabel() const { return m_hintLabel; }
    const std::shared_ptr<UIButton>& cancelButton() const { return m_cancelButton; }

    void layoutSubviews() override;

private:
    void initScrollViewWithHeight(double height);
    void initCancelBtn();
    void itemTapped(long index);

    long m_rowCount = 1;
    std::weak_ptr<VLActionSheetDelegate> m_delegate;
    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<UIToolbar> m_scrollViewBgView;
    std::shared_ptr<UILabel> m_hintLabel;
    double m_hintGrowth = 0;
    std::shared_ptr<UIToolbar> m_cancelBgView;
    std::shared_ptr<UIButton> m_cancelButton;
    std::shared_ptr<UIGestureRecognizerDelegate> m_tapFilter;
};
