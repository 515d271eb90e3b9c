/*
 * Declares a room row and the interface through which it reports its button. The list supplies the
 * room, the button's title and the operation type, and gets the room and type back with each tap,
 * so it need not map the cell to a row.
 */
#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <memory>

class UIButton;
class UILabel;
class VLRoomInfo;
class VLRoomTableViewCell;
class VLWebImageView;

class VLRoomTableViewCellDelegate {
public:
    virtual ~VLRoomTableViewCellDelegate() = default;
    // The room is the one last given to updateCellWithData, and null if there was none.
    virtual void optBtnClick(VLRoomTableViewCell& cell, const std::shared_ptr<VLRoomInfo>& room,
                             unsigned long optType) = 0;
};

// A room of the favourite and search lists: its picture, name, audience count
// and number, and an operation button at the right that the list may hide.
// Main thread.
class VLRoomTableViewCell : public VLBaseTableViewCell {
public:
    static constexpr double kCellHeight = 98;
    static double cellHeight() { return kCellHeight; }

    VLRoomTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // This overload would hide those of the base class; the using line keeps them callable.
    void updateCellWithData(const std::shared_ptr<VLRoomInfo>& room);
    using VLBaseTableViewCell::updateCellWithData;
    void setOptBtnHidden(bool hidden);
    void setOptBtnTitle(const std::string& title);
    // Changes nothing on screen: the button's title is set separately, so the two have to be kept
    // in step.
    void setOptType(unsigned long type) { m_optType = type; }
    // Held weakly, so a cell never keeps its list alive.
    void setDelegate(std::weak_ptr<VLRoomTableViewCellDelegate> delegate) {
        m_delegate = std::move(delegate);
    }

    const std::shared_ptr<VLRoomInfo>& roomInfo() const { return m_roomInfo; }
    const std::shared_ptr<VLWebImageView>& roomImageView() const { return m_roomImageView; }
    const std::shared_ptr<UILabel>& roomNameLabel() const { return m_roomNameLabel; }
    const std::shared_ptr<UILabel>& serialNumLabel() const { return m_serialNumLabel; }
    const std::shared_ptr<UILabel>& roomPersonCountLabel() const { return m_roomPersonCountLabel; }
    const std::shared_ptr<UIButton>& optBtn() const { return m_optBtn; }

    void layoutSubviews() override;

private:
    std::shared_ptr<UILabel> makeLine(double fontSize, const UIColor& color);
    void optBtnClick();

    std::shared_ptr<VLWebImageView> m_roomImageView;
    std::shared_ptr<UILabel> m_roomNameLabel;
    std::shared_ptr<UILabel> m_serialNumLabel;
    std::shared_ptr<UILabel> m_roomPersonCountLabel;
    std::shared_ptr<UIButton> m_optBtn;
    std::shared_ptr<VLRoomInfo> m_roomInfo;
    // A tap reports 2 until setOptType is called.
    unsigned long m_optType = 2;
    std::weak_ptr<VLRoomTableViewCellDelegate> m_delegate;
};
