#pragma once

#include "app/neighbours/IVLFamilyBadgeView.h"
#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>
#include <string>

class UILabel;
class UIGestureRecognizer;

// A user's name with the family's badge right after it: the name takes what
// it needs of the width, the badge a red rounded tag of its own width; the
// pair sits left, centred or right. The caller sets the frame; the font and
// colour are the title label's. Given a family id, a tap on the badge opens
// that family's home on the root navigation controller.
class VLFamilyBadgeView : public UIView, public IVLFamilyBadgeView {
public:
    VLFamilyBadgeView();

    void setTitle(const std::string& title, const std::string& badge) override;
    std::shared_ptr<UILabel> titleLabel() const override { return m_titleLabel; }
    const std::shared_ptr<UILabel>& badgeLabel() const { return m_badgeLabel; }
    void setSpaceBetweenImgAndTitle(double space) override;
    double spaceBetweenImgAndTitle() const override { return m_space; }
    void setAlignment(int32_t alignment) override;
    void setBadgeToFamilyGesture(int64_t familyId) override;
    bool isBadgeTappable() const override;
    std::shared_ptr<UIView> badgeView() const override;

    void layoutSubviews() override;

private:
    static constexpr double kBadgePadding = 4;

    void badgeTapped();

    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_badgeLabel;
    std::shared_ptr<UIGestureRecognizer> m_badgeTap;
    double m_space = 4;
    int32_t m_alignment = 0;
    int64_t m_familyId = 0;
};
