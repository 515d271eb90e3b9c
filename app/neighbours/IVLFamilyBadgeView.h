#pragma once

#include <memory>
#include <string>

class UILabel;

// A user's name with the badge of the user's family beside it; the caller
// sets its frame.
class IVLFamilyBadgeView {
public:
    virtual ~IVLFamilyBadgeView() = default;
    // An empty badge shows the name alone.
    virtual void setTitle(const std::string& title, const std::string& badge) = 0;
    virtual std::shared_ptr<UILabel> titleLabel() const = 0;
};
