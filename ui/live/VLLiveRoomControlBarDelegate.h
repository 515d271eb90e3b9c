#pragma once

class VLLiveRoomBaseControlBar;

// The room screen's side of the bars over its picture: every tap is its to judge.
class VLLiveRoomControlBarDelegate {
public:
    virtual ~VLLiveRoomControlBarDelegate() = default;
    virtual void backBtnClick(VLLiveRoomBaseControlBar& bar) = 0;
    virtual void moreBtnClick(VLLiveRoomBaseControlBar& bar) = 0;
    virtual void userPhotoBtnClick(VLLiveRoomBaseControlBar& bar) = 0;
    virtual void focusBtnClick(VLLiveRoomBaseControlBar& bar) = 0;
};
