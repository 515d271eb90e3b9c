#pragma once

// The two screens of room creation, as the room screen knows them: the form
// (VLRegisterRoomViewController) and the level screen before it
// (VLNotRegisterRoomViewController). A room opened from the form takes both
// out of the navigation stack, so that leaving the room goes back past them.
class IVLRegisterRoomViewController {
public:
    virtual ~IVLRegisterRoomViewController() = default;
};

class IVLNotRegisterRoomViewController {
public:
    virtual ~IVLNotRegisterRoomViewController() = default;
};
