#pragma once

// What the singer card tells its delegate. Every method is optional: a
// delegate derives from the small interface of each button it answers, and
// the card asks for that interface at each tap.
class VLUserInfoTableViewCellDelegate {
public:
    virtual ~VLUserInfoTableViewCellDelegate() = default;
};

class VLUserInfoPayattDelegate {
public:
    virtual ~VLUserInfoPayattDelegate() = default;
    virtual void payattBtnClick() = 0;
};

class VLUserInfoSendMsgDelegate {
public:
    virtual ~VLUserInfoSendMsgDelegate() = default;
    virtual void sendMsgBtnClick() = 0;
};

class VLUserInfoUserPhotoDelegate {
public:
    virtual ~VLUserInfoUserPhotoDelegate() = default;
    virtual void userPhotoBtnClick() = 0;
};

class VLUserInfoSingDelegate {
public:
    virtual ~VLUserInfoSingDelegate() = default;
    virtual void singBtnClick() = 0;
};
