#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <memory>
#include <vector>

class VLRoomInfo;
class VLRoomView;

class VLRoomViewDelegate {
public:
    virtual ~VLRoomViewDelegate() = default;
    virtual void roomViewClick(VLRoomView& roomView) = 0;
};

// A row of the popular-room grid: three tiles a third of the width each,
// one point apart. Main thread.
class VLIndexRoomsTableViewCell : public VLBaseTableViewCell {
public:
    VLIndexRoomsTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    static double tileWidth();
    static double cellHeight();

    // Fills the left, middle and right tiles with the first rooms, as far as
    // the list reaches; the other tiles are left as they are.
    void updateCellWithData(const std::vector<std::shared_ptr<VLRoomInfo>>& rooms);
    using VLBaseTableViewCell::updateCellWithData;

    const std::shared_ptr<VLRoomView>& leftRoomView() const { return m_leftRoomView; }
    const std::shared_ptr<VLRoomView>& midRoomView() const { return m_midRoomView; }
    const std::shared_ptr<VLRoomView>& rightRoomView() const { return m_rightRoomView; }
    void setDelegate(std::weak_ptr<VLRoomViewDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    std::shared_ptr<VLRoomView> makeRoomView(int column);
    void roomViewClick(VLRoomView& roomView);

    std::shared_ptr<VLRoomView> m_leftRoomView;
    std::shared_ptr<VLRoomView> m_midRoomView;
    std::shared_ptr<VLRoomView> m_rightRoomView;
    std::weak_ptr<VLRoomViewDelegate> m_delegate;
};
