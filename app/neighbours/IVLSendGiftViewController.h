#pragma once

#include <cstdint>
#include <memory>
#include <string>

// What the host of the gift panel hears: a fan of the work chosen in the
// fans tab (user id as decimal text, nickname), and each successful send with
// the number of gifts sent. Both are optional.
class VLSendGiftViewCtrlDelegate {
public:
    virtual ~VLSendGiftViewCtrlDelegate() = default;
    virtual void didSelectFansWithUID(const std::string& /*uid*/, const std::string& /*nickName*/) {}
    virtual void didSendGiftSuccess(int64_t /*count*/) {}
};

// The gift panel as its hosts (the work player, the live room) use it: made
// once for a setting (1 gifts to a work, 2 the live room's panel), its view
// added over the host's own dimming view. Before each showing the host sets
// the receiver and the work or room and the sent count 0; the panel forgets
// receiver, work and room when its view leaves the host.
class IVLSendGiftViewController {
public:
    virtual ~IVLSendGiftViewController() = default;
    virtual void setUserID(const std::string& uid) = 0;
    virtual void setWorkID(const std::string& wid) = 0;
    virtual void setRoomID(const std::string& rid) = 0;
    virtual int64_t sendToUserGiftCount() const = 0;
    virtual void setSendToUserGiftCount(int64_t count) = 0;
    virtual void setSendGiftViewDelegate(std::weak_ptr<VLSendGiftViewCtrlDelegate> delegate) = 0;
    // Loads the work's fan ranking again when the fans tab is the one shown.
    virtual void reloadFansList() = 0;
};
