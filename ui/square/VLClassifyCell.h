#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <cstdint>
#include <memory>

class UIButton;
class UIPageControl;
class UIScrollView;
class VLClassifyCell;

// Told which category button of the square was tapped, by its index (0 to 7).
class VLClassifyCellDelegate {
public:
    virtual ~VLClassifyCellDelegate() = default;
    virtual void classifyCellClick(VLClassifyCell& cell, int64_t buttonIndex) = 0;
};

// The square's category row: eight picture buttons in two horizontal pages
// of four over a page control that follows the scrolling.
class VLClassifyCell : public VLBaseTableViewCell {
public:
    static constexpr int kButtonCount = 8;
    static constexpr int kPageCount = 2;
    static constexpr double kScrollHeight = 73;
    static constexpr double kButtonTop = 6;
    static constexpr double kButtonHeight = 57;
    static constexpr double kPageControlY = 72;
    static constexpr double kPageControlHeight = 10;

    // The category pictures, by button index.
    static const char* imageNameForIndex(int index);

    VLClassifyCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    ~VLClassifyCell() override;

    void setCellDelegate(std::weak_ptr<VLClassifyCellDelegate> delegate) {
        m_cellDelegate = std::move(delegate);
    }
    // The page nearest a horizontal offset in a page width, both steps cut
    // toward zero as the page control has always shown it.
    static long pageForOffset(double offsetX, double width);

    void buttonClick(UIButton& sender);
    void scrollViewDidScroll(UIScrollView& scrollView);

    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<UIPageControl>& pageControl() const { return m_pageControl; }
    std::shared_ptr<UIButton> buttonAt(int index) const;

    void layoutSubviews() override;

private:
    class ScrollDelegate;

    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<UIPageControl> m_pageControl;
    std::shared_ptr<ScrollDelegate> m_scrollDelegate;
    std::weak_ptr<VLClassifyCellDelegate> m_cellDelegate;
};
