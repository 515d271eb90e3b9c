#pragma once

#include "http/VLHTTPOtherModel.h"
#include "http/announce/VLHTTPAnnounceModel.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "http/gift/VLHTTPGiftModel.h"
#include "http/liveroom/VLHTTPLiveRoomModel.h"
#include "http/login/VLHTTPLoginModel.h"
#include "http/music/VLHTTPLyricModel.h"
#include "http/music/VLHTTPMusicModel.h"

// Hands out the shared request model of each domain. The domain models add
// their own getters here as they arrive.
class VLHTTPFactory {
public:
    static VLHTTPOtherModel& defaultOtherModel() { return VLHTTPOtherModel::defaultModel(); }
    static VLHTTPLiveRoomModel& defaultLiveRoomModel() { return VLHTTPLiveRoomModel::defaultModel(); }
    static VLHTTPGiftModel& defaultGiftModel() { return VLHTTPGiftModel::defaultModel(); }
    static VLHTTPFamilyModel& defaultFamilyModel() { return VLHTTPFamilyModel::defaultModel(); }
    static VLHTTPLoginModel& defaultLoginModel() { return VLHTTPLoginModel::defaultModel(); }
    static VLHTTPAnnounceModel& defaultAnnounceModel() { return VLHTTPAnnounceModel::defaultModel(); }
    static VLHTTPMusicModel& defaultMusicModel() { return VLHTTPMusicModel::defaultModel(); }
    static VLHTTPLyricModel& defaultLyricModel() { return VLHTTPLyricModel::defaultModel(); }
};
