#pragma once

#include "app/neighbours/IVLFamilyBadgeView.h"
#include "ui/Common/Views/VLImageLabel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class UILabel;
class UITapGestureRecognizer;

// A name with the short badge text of the family beside it, white on the
// badge picture. The caller sets the frame; the name's font and colour are the
// title label's. Given a family id above 0, a tap on the badge opens that
// family's home on the root navigation controller.
class VLFamilyBadgeView : public VLImageLabel, public IVLFamilyBadgeView {
public:
    static constexpr const char* kBadgeImageName = "family_edit_badge_background";

    explicit VLFamilyBadgeView(CGRect frame = CGRectZero);

    using VLImageLabel::setTitle;
    // An empty badge hides the picture and its text: only the name remains.
    void setTitle(const std::string& title, const std::string& badge) override;
    std::shared_ptr<UILabel> titleLabel() const override { return VLImageLabel::titleLabel(); }
    void setSpaceBetweenImgAndTitle(double space) override;
    double spaceBetweenImgAndTitle() const override { return spaceBetweenImageAndTitle(); }
    void setAlignment(int32_t alignment) override { VLImageLabel::setAlignment(alignment); }
    // The first call makes the badge take taps; every call names the family.
    void setBadgeToFamilyGesture(int64_t familyId) override;
    bool isBadgeTappable() const override;
    std::shared_ptr<UIView> badgeView() const override;

    // Made on the first setTitle.
    const std::shared_ptr<UILabel>& badgeLabel() const { return m_badgeLabel; }
    const std::shared_ptr<UITapGestureRecognizer>& tapGesture() const { return m_tapGesture; }
    int64_t familyId() const { return m_familyId; }

    void layoutSubviews() override;

private:
    void makeBadgeLabel();
    void tapGestureClick();

    std::shared_ptr<UILabel> m_badgeLabel;
    std::shared_ptr<UITapGestureRecognizer> m_tapGesture;
    int64_t m_familyId = 0;
};
