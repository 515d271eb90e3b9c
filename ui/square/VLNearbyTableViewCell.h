#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

class UIImageView;
class UILabel;
class VLWebImageView;

// What both nearby rows share: the picture at the left, the title beside it,
// the row's height and the distance text.
class VLNearbyTableViewCell : public VLBaseTableViewCell {
public:
    static constexpr double kPictureSide = 50;
    static constexpr double kDistanceMinWidth = 40;

    VLNearbyTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    static double cellHeight() { return 86; }
    // Metres up to 999 as "999m", from 1000 as whole kilometres, the rest dropped ("1km" for 1999).
    static std::string distanceStrWithmeters(int64_t meters);
    // The icon of gender 0 (undisclosed), 1 or 2; none for another value, which keeps the icon shown.
    static const char* genderImageName(int64_t gender);
    // The distance label of both rows: grey text in a thin rounded grey frame.
    static std::shared_ptr<UILabel> makeDistanceLabel();
    // The distance label's width: 40 points, or wider when its text needs it
    // (thousands of kilometres), so that no digit of the distance is cut.
    static double distanceWidth(const UILabel& label);

    const std::shared_ptr<VLWebImageView>& headImageView() const { return m_headImageView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }

protected:
    // Puts the row's width to the screen's and its height to the row height.
    void fitToScreen();
    // The label as wide as its text, its left edge and height kept.
    static void fitWidthToText(UILabel& label);
    static double screenWidth();

    std::shared_ptr<VLWebImageView> m_headImageView;
    std::shared_ptr<UILabel> m_titleLabel;
};
