#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <memory>
#include <vector>

class UIButton;

class VLRoomTypeMenuCellDelegate {
public:
    virtual ~VLRoomTypeMenuCellDelegate() = default;
    // 0 favourite rooms, 1 recently visited rooms, 2 my room.
    virtual void didSelectTypeButtonIndex(long index) = 0;
};

// The live index's menu: three picture buttons a third of the width each,
// over a thin line. Main thread.
class VLRoomTypeMenuTableViewCell : public VLBaseTableViewCell {
public:
    VLRoomTypeMenuTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    static double buttonHeight();
    static double cellHeight();

    void setDelegate(std::weak_ptr<VLRoomTypeMenuCellDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::vector<std::shared_ptr<UIButton>>& buttons() const { return m_buttons; }

private:
    void buttonClick(long tag);

    std::vector<std::shared_ptr<UIButton>> m_buttons;
    std::weak_ptr<VLRoomTypeMenuCellDelegate> m_delegate;
};
