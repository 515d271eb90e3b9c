#pragma once

#include "app/neighbours/IVLFamilyBadgeView.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <string>

class UILabel;

// A user's name with the family's badge right after it: the name takes what
// it needs of the width, the badge a red rounded tag of its own width. The
// caller sets the frame; the font and colour are the title label's.
class VLFamilyBadgeView : public UIView, public IVLFamilyBadgeView {
public:
    VLFamilyBadgeView();

    void setTitle(const std::string& title, const std::string& badge) override;
    std::shared_ptr<UILabel> titleLabel() const override { return m_titleLabel; }
    const std::shared_ptr<UILabel>& badgeLabel() const { return m_badgeLabel; }

    void layoutSubviews() override;

private:
    static constexpr double kBadgeGap = 4;
    static constexpr double kBadgePadding = 4;

    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_badgeLabel;
};
