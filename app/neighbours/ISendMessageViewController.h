#pragma once

#include <memory>

class UserInfo;

// The private chat with one peer, made with a plain init, given the peer and
// pushed on the current navigation controller.
class ISendMessageViewController {
public:
    virtual ~ISendMessageViewController() = default;
    // The peer's uid, nickName and pic; set before the view loads.
    virtual void setUserInfo(std::shared_ptr<UserInfo> userInfo) = 0;
};
