/*
 * Declares a table row that receives its room through updateCellWithData and keeps shared pointers
 * to the views it exposes. The row height is a static constant, so a table can size its rows
 * before any cell exists.
 */
#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <memory>

class UILabel;
class VLRoomInfo;
class VLWebImageView;

// A recently visited room: its picture, name and number, and how long ago
// the visit was. Main thread.
class VLRecentlyRoomTableViewCell : public VLBaseTableViewCell {
public:
    static constexpr double kCellHeight = 77;
    static double cellHeight() { return kCellHeight; }

    VLRecentlyRoomTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // Declaring this overload hides the base class overloads of the same name; the using line
    // below makes them callable through this type again.
    void updateCellWithData(const std::shared_ptr<VLRoomInfo>& room);
    using VLBaseTableViewCell::updateCellWithData;

    const std::shared_ptr<VLWebImageView>& roomImageView() const { return m_roomImageView; }
    const std::shared_ptr<UILabel>& roomNameLabel() const { return m_roomNameLabel; }
    const std::shared_ptr<UILabel>& serialNumLabel() const { return m_serialNumLabel; }
    const std::shared_ptr<UILabel>& timeLabel() const { return m_timeLabel; }

private:
    std::shared_ptr<VLWebImageView> m_roomImageView;
    std::shared_ptr<UILabel> m_roomNameLabel;
    std::shared_ptr<UILabel> m_serialNumLabel;
    std::shared_ptr<UILabel> m_timeLabel;
};
