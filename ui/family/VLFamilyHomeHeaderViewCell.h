#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <memory>

class UIButton;
class UILabel;
class UIPageControl;
class UIScrollView;
class VLFamilyBadgeView;
class VLFamilyHomeHeaderViewCell;
class VLFamilyInfo;
class VLWebImageView;

// What the family home's header tells its holder; every call is optional.
class VLFamilyHomeHeaderViewCellDelegate {
public:
    virtual ~VLFamilyHomeHeaderViewCellDelegate() = default;
    virtual void familyHomeHeaderCellEditBtnClick(VLFamilyHomeHeaderViewCell&) {}
    // After the page dot follows the pager.
    virtual void headerScrollViewDidScroll(UIScrollView&) {}
    virtual void headerScrollViewDidEndDecelerating(UIScrollView&) {}
};

// The family home's first row: three pages swiped sideways (the picture with
// name, id, level and badge; the counters; the introduction), white text
// with a dark shadow over the holder's background, dots at the foot, and for
// the leader a button that opens the family's editing.
class VLFamilyHomeHeaderViewCell : public VLBaseTableViewCell {
public:
    static constexpr double kHeight = 180;
    static constexpr long kPages = 3;

    VLFamilyHomeHeaderViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    ~VLFamilyHomeHeaderViewCell() override;

    void setDelegate(std::weak_ptr<VLFamilyHomeHeaderViewCellDelegate> delegate) {
        m_delegate = std::move(delegate);
    }

    // Takes a std::shared_ptr<VLFamilyInfo>; anything else leaves the row as it is.
    void updateCellWithData(const std::any& data) override;
    void updateCellWithFamily(const VLFamilyInfo& family);
    void setFamilyEditButtonHidden(bool hidden);

    // The dot of a pager offset: a page counts once more than half of it is in view.
    static long pageForOffset(double offsetX, double pageWidth);

    void layoutSubviews() override;

    const std::shared_ptr<UIScrollView>& headerScrollView() const { return m_headerScrollView; }
    const std::shared_ptr<UIPageControl>& pageControl() const { return m_pageControl; }
    const std::shared_ptr<UIView>& firstPageBgView() const { return m_firstPageBgView; }
    const std::shared_ptr<UIView>& secondPageBgView() const { return m_secondPageBgView; }
    const std::shared_ptr<UIView>& thirdPageBgView() const { return m_thirdPageBgView; }
    const std::shared_ptr<VLWebImageView>& familyHeadImageView() const { return m_familyHeadImageView; }
    const std::shared_ptr<UIButton>& familyEditBtn() const { return m_familyEditBtn; }
    const std::shared_ptr<UILabel>& familyNameLabel() const { return m_familyNameLabel; }
    const std::shared_ptr<UILabel>& familyIDLabel() const { return m_familyIDLabel; }
    const std::shared_ptr<UILabel>& familyGradeLabel() const { return m_familyGradeLabel; }
    const std::shared_ptr<VLFamilyBadgeView>& familyBadgeImageLabel() const {
        return m_familyBadgeImageLabel;
    }
    const std::shared_ptr<UILabel>& familyMemberNumLabel() const { return m_familyMemberNumLabel; }
    const std::shared_ptr<UILabel>& familyOpusNumLabel() const { return m_familyOpusNumLabel; }
    const std::shared_ptr<UILabel>& wealthNumLabel() const { return m_wealthNumLabel; }
    const std::shared_ptr<UILabel>& familyCreationTimeLabel() const { return m_familyCreationTimeLabel; }
    const std::shared_ptr<UILabel>& introLabel() const { return m_introLabel; }

private:
    class Pager;

    void buildPager();
    void buildFirstPage();
    void buildSecondPage();
    void buildThirdPage();
    std::shared_ptr<UILabel> makeLabel(double fontSize, const UIColor& color, const std::string& placeholder);
    void scrollViewDidScroll(UIScrollView& scrollView);
    void scrollViewDidEndDecelerating(UIScrollView& scrollView);

    std::weak_ptr<VLFamilyHomeHeaderViewCellDelegate> m_delegate;
    std::shared_ptr<Pager> m_pager;
    std::shared_ptr<UIScrollView> m_headerScrollView;
    std::shared_ptr<UIPageControl> m_pageControl;
    std::shared_ptr<UIView> m_firstPageBgView;
    std::shared_ptr<VLWebImageView> m_familyHeadImageView;
    std::shared_ptr<UIButton> m_familyEditBtn;
    std::shared_ptr<UILabel> m_familyNameLabel;
    std::shared_ptr<UILabel> m_familyIDLabel;
    std::shared_ptr<UILabel> m_familyGradeLabel;
    std::shared_ptr<VLFamilyBadgeView> m_familyBadgeImageLabel;
    std::shared_ptr<UIView> m_secondPageBgView;
    std::shared_ptr<UILabel> m_familyMemberNumLabel;
    std::shared_ptr<UILabel> m_familyOpusNumLabel;
    std::shared_ptr<UILabel> m_wealthNumLabel;
    std::shared_ptr<UILabel> m_familyCreationTimeLabel;
    std::shared_ptr<UIView> m_thirdPageBgView;
    std::shared_ptr<UILabel> m_introLabel;
};
