#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

class NSDate;
class UIImage;
class UIImageView;
class UILabel;

// A family notice among the posts: a member's activity as one line in a grey
// box, or the family's level-up as two lines in a white box with the new
// level's emblem, with how long ago above the box at the right. The box is
// made anew at every fill, so a reused row keeps nothing of the other kind.
class VLFamilyHomeDynamicTipMessageCell : public VLBaseTableViewCell {
public:
    static constexpr int32_t kActivity = 0;
    static constexpr int32_t kLevelUp = 1;

    VLFamilyHomeDynamicTipMessageCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // 85 for an activity, 115 for a level-up, 44 for anything else.
    static double getHeightWithType(int32_t type);

    // The activity box.
    void updateCellWithUserName(const std::string& name, const std::string& content, const NSDate& date);
    // The level-up box with the new level's emblem.
    void updateCellWithUserName(const std::string& name, const std::string& content, const NSDate& date,
                                std::shared_ptr<UIImage> image);

    const std::shared_ptr<UIView>& messageBox() const { return m_messageBox; }
    const std::shared_ptr<UILabel>& dateLabel() const { return m_dateLabel; }

private:
    void placeDate(const NSDate& date, double top);
    std::shared_ptr<UIView> makeBox(double height, const UIColor& background, const UIColor& border);
    std::shared_ptr<UILabel> addLabel(UIView& box, double fontSize, const UIColor& color,
                                      const std::string& text);

    std::shared_ptr<UIView> m_messageBox;
    std::shared_ptr<UILabel> m_dateLabel;
};
