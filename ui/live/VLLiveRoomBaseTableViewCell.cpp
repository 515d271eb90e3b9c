/*
 * Forwards taps on a row to its delegate, asking at the moment of the tap whether it implements
 * the interface for that report. A delegate that is gone or lacks the interface is passed over
 * silently.
 */
#include "ui/live/VLLiveRoomBaseTableViewCell.h"

#include "base/VLChatMsgInfo.h"

VLLiveRoomBaseTableViewCell::VLLiveRoomBaseTableViewCell(UITableViewCellStyle style,
                                                         const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {}

void VLLiveRoomBaseTableViewCell::reportUserPhotoClick() {
    if (auto listener = std::dynamic_pointer_cast<VLRoomCellUserPhotoClick>(delegate()))
        listener->userPhotoClick(*this);
}

void VLLiveRoomBaseTableViewCell::reportAudienceManageBtnClick() {
    if (auto listener = std::dynamic_pointer_cast<VLRoomCellAudienceManageBtnClick>(delegate()))
        listener->audienceManageBtnClick(*this);
}
