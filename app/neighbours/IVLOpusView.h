#pragma once

#include <nlohmann/json.hpp>

#include <memory>

class FriendsDynamicInfo;
class OpusInfo;
class VLFamilyDynamicInfo;

// A work's summary box: its picture, its title and the singer (style 0, in
// post rows and the family feed) or its counters (style 1, in the family's
// works). The holder adds its own tap.
class IVLOpusView {
public:
    virtual ~IVLOpusView() = default;
    // A list entry with "opusname", "username", "opusImageUrl" and "ismv".
    virtual void updateWithData(const nlohmann::json& data) = 0;
    virtual void updateWithOpusInfo(const std::shared_ptr<OpusInfo>& info) = 0;
    virtual void updateWithFamilyDynamicInfo(const std::shared_ptr<VLFamilyDynamicInfo>& info) = 0;
    // A friends' feed item: the work's name and counters, its picture, else
    // the author's avatar, else the friend's.
    virtual void updateWithFriendDynamic(const std::shared_ptr<FriendsDynamicInfo>& info) = 0;
};
