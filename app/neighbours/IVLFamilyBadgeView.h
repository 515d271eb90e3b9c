#pragma once

#include <cstdint>
#include <memory>
#include <string>

class UILabel;
class UIView;

// A user's name with the badge of the user's family beside it; the caller
// sets its frame.
class IVLFamilyBadgeView {
public:
    virtual ~IVLFamilyBadgeView() = default;
    // An empty badge shows the name alone.
    virtual void setTitle(const std::string& title, const std::string& badge) = 0;
    virtual std::shared_ptr<UILabel> titleLabel() const = 0;
    // The gap in points between the name and the badge.
    virtual void setSpaceBetweenImgAndTitle(double space) = 0;
    virtual double spaceBetweenImgAndTitle() const = 0;
    // 0 puts the name and badge at the left, 1 centres them as a group, 2 at the right.
    virtual void setAlignment(int32_t alignment) = 0;
    // A tap on the badge opens the family's home when the id is above 0;
    // any other id leaves the badge untappable.
    virtual void setBadgeToFamilyGesture(int64_t familyId) = 0;
    virtual bool isBadgeTappable() const = 0;
    // The badge itself (null when there is none to show).
    virtual std::shared_ptr<UIView> badgeView() const = 0;
};
