#pragma once

class VLLiveRoomBaseTableViewCell;

// The room screen as its rows see it. What a row reports is optional: the
// delegate answers a report by also implementing its small interface below,
// which the row looks for when the tap comes.
class VLRoomCellDelegate {
public:
    virtual ~VLRoomCellDelegate() = default;
};

// A tap on the photo of a row; the row's record tells whose it is.
class VLRoomCellUserPhotoClick {
public:
    virtual ~VLRoomCellUserPhotoClick() = default;
    virtual void userPhotoClick(VLLiveRoomBaseTableViewCell& cell) = 0;
};

// A tap on the manage button of an audience row.
class VLRoomCellAudienceManageBtnClick {
public:
    virtual ~VLRoomCellAudienceManageBtnClick() = default;
    virtual void audienceManageBtnClick(VLLiveRoomBaseTableViewCell& cell) = 0;
};
