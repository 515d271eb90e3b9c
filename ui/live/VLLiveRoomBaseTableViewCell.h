#pragma once

#include "app/Base/VLBaseTableViewCell.h"
#include "ui/live/VLRoomCellDelegate.h"

#include <memory>

class VLChatMsgInfo;

// The base of the room screen's rows: the record shown and the screen that
// hears of taps on it.
class VLLiveRoomBaseTableViewCell : public VLBaseTableViewCell {
public:
    VLLiveRoomBaseTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    std::shared_ptr<VLRoomCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VLRoomCellDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<VLChatMsgInfo>& chatMsgInfo() const { return m_chatMsgInfo; }
    void setChatMsgInfo(std::shared_ptr<VLChatMsgInfo> info) { m_chatMsgInfo = std::move(info); }

protected:
    // Tells the delegate, when it answers that report.
    void reportUserPhotoClick();
    void reportAudienceManageBtnClick();

private:
    std::weak_ptr<VLRoomCellDelegate> m_delegate;
    std::shared_ptr<VLChatMsgInfo> m_chatMsgInfo;
};
