#pragma once

#include "platform/graphics/UIFont.h"
#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>
#include <string>

class IVLFamilyBadgeView;
class PersonHPHeaderView;
class UIImage;
class UILabel;
class UIPageControl;
class UIScrollView;
class UserInfo;
class VLImageLabel;
class VLWebImageView;

// Told each time the header's avatar picture has loaded (the home page blurs
// it into its background).
class PersonHPHeaderViewDelegate {
public:
    virtual ~PersonHPHeaderViewDelegate() = default;
    virtual void personHPHeaderView(PersonHPHeaderView& header,
                                    const std::shared_ptr<UIImage>& headImage) = 0;
};

// The top of a personal home page: three pages swiped sideways with dots
// under them. Page one shows the avatar, the nickname with the family badge,
// the ID and the popularity and wealth levels; page two the place, zodiac
// sign and generation, the family and the visitor count; page three the
// signature. A tap on the avatar opens the user's album, a tap on a family
// badge that family's home. The pages are as wide as the main screen.
class PersonHPHeaderView : public UIView {
public:
    static constexpr double kHeight = 180;
    static constexpr long kPages = 3;

    PersonHPHeaderView();
    ~PersonHPHeaderView() override;

    void setDelegate(std::weak_ptr<PersonHPHeaderViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // Shows the user; every line is set anew.
    void updateUserInfo(const std::shared_ptr<UserInfo>& user);
    void headerClicked();
    void pageTurn();
    void scrollViewDidEndDecelerating(UIScrollView& scrollView);

    // The place, the zodiac sign and the generation, each left out when unknown.
    static std::string baseInfoText(const UserInfo& user);

    const std::shared_ptr<UserInfo>& curUserInfo() const { return m_curUserInfo; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<UIPageControl>& pageControl() const { return m_pageControl; }
    const std::shared_ptr<VLWebImageView>& headerImageView() const { return m_headerImageView; }
    std::shared_ptr<IVLFamilyBadgeView> nickNameLabel() const;
    const std::shared_ptr<UILabel>& uidLabel() const { return m_uidLabel; }
    const std::shared_ptr<VLImageLabel>& hotLevelLabel() const { return m_hotLevelLabel; }
    const std::shared_ptr<VLImageLabel>& richLevelLabel() const { return m_richLevelLabel; }
    const std::shared_ptr<UILabel>& richLevelNameLabel() const { return m_richLevelNameLabel; }
    const std::shared_ptr<UILabel>& baseInfoLabel() const { return m_baseInfoLabel; }
    std::shared_ptr<IVLFamilyBadgeView> familyBadgeView() const;
    const std::shared_ptr<UILabel>& comePerLab() const { return m_comePerLab; }
    const std::shared_ptr<UILabel>& introLabel() const { return m_introLabel; }

private:
    class PagingDelegate;

    std::shared_ptr<UIView> makePage(long index);
    void buildFirstPage(UIView& page);
    void buildLevelRow(UIView& page, double top);
    void buildSecondPage(UIView& page);
    void buildThirdPage(UIView& page);
    std::shared_ptr<UILabel> makeLabel(CGRect frame, double fontSize, const std::string& text);
    std::shared_ptr<UIView> makeBadgeView(CGRect frame, const UIFont& font, const std::string& placeholder);
    void showFamily(const UserInfo& user);
    void loadAvatar(const std::string& url);

    std::weak_ptr<PersonHPHeaderViewDelegate> m_delegate;
    std::shared_ptr<PagingDelegate> m_pagingDelegate;
    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<UIPageControl> m_pageControl;
    std::shared_ptr<VLWebImageView> m_headerImageView;
    std::shared_ptr<UIView> m_nickNameLabel;
    std::shared_ptr<UILabel> m_uidLabel;
    std::shared_ptr<VLImageLabel> m_hotLevelLabel;
    std::shared_ptr<VLImageLabel> m_richLevelLabel;
    std::shared_ptr<UILabel> m_richLevelNameLabel;
    std::shared_ptr<UILabel> m_baseInfoLabel;
    std::shared_ptr<UIView> m_familyBadgeView;
    std::shared_ptr<UILabel> m_comePerLab;
    std::shared_ptr<UILabel> m_introLabel;
    std::shared_ptr<UserInfo> m_curUserInfo;
    // Picture loads outlive nothing: they answer only while this lives.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
