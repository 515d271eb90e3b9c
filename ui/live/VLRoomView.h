#pragma once

#include "platform/ui/UIButton.h"

#include <memory>

class UILabel;
class VLImageLabel;
class VLRoomInfo;
class VLWebImageView;

// One tile of the popular-room grid: the room's picture in a square of the
// view's width with the audience count on a dark strip at its bottom, and
// the room's name in a line under it. The tile holds its room weakly: the
// screen's list keeps the rooms alive. Main thread.
class VLRoomView : public UIButton {
public:
    static constexpr double kNameLineHeight = 20;

    explicit VLRoomView(CGRect frame = CGRectZero);

    // Null hides the tile.
    void updateRoomInfo(const std::shared_ptr<VLRoomInfo>& room);
    std::shared_ptr<VLRoomInfo> roomInfo() const { return m_roomInfo.lock(); }

    const std::shared_ptr<VLWebImageView>& roomImageView() const { return m_roomImageView; }
    const std::shared_ptr<UILabel>& roomNameLabel() const { return m_roomNameLabel; }
    const std::shared_ptr<VLImageLabel>& roomPersonLabel() const { return m_roomPersonLabel; }

    void layoutSubviews() override;

private:
    std::shared_ptr<VLWebImageView> m_roomImageView;
    std::shared_ptr<UIView> m_countStrip;
    std::shared_ptr<VLImageLabel> m_roomPersonLabel;
    std::shared_ptr<UILabel> m_roomNameLabel;
    std::weak_ptr<VLRoomInfo> m_roomInfo;
};
