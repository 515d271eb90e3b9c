#pragma once

class VLChatToUserView;

// The room screen's side of the user card: every button of the card is its to judge.
class VLChatToUserViewDelegate {
public:
    virtual ~VLChatToUserViewDelegate() = default;
    virtual void audiencePhotoBtnClick(VLChatToUserView& view) = 0;
    virtual void followBtnClick(VLChatToUserView& view) = 0;
    virtual void sayToTAPublicBtnClick(VLChatToUserView& view) = 0;
    virtual void sayToTAPrivateBtnClick(VLChatToUserView& view) = 0;
    virtual void kickOutOfRoomBtnClick(VLChatToUserView& view) = 0;
    virtual void setAsAdminBtnClick(VLChatToUserView& view) = 0;
    virtual void muteBtnClick(VLChatToUserView& view) = 0;
};
