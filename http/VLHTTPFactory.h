/*
 * Static forwarders, each returning the reference that a model class's own defaultModel() gives.
 * The factory keeps no state and builds nothing itself, so when an instance is created and how
 * long it lives is settled in the model class. Callers receive the concrete model type and can use
 * the domain's own fetch methods without a cast. A new domain needs both its include above and a
 * getter below.
 */
#pragma once

#include "http/VLHTTPOtherModel.h"
#include "http/announce/VLHTTPAnnounceModel.h"
#include "http/chat/VLHTTPChatModel.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "http/fans/VLHTTPFansAndPayattModel.h"
#include "http/gift/VLHTTPGiftModel.h"
#include "http/liveroom/VLHTTPLiveRoomModel.h"
#include "http/login/VLHTTPLoginModel.h"
#include "http/music/VLHTTPLyricModel.h"
#include "http/music/VLHTTPMusicModel.h"
#include "http/rank/VLHTTPRankModel.h"
#include "http/square/VLHTTPSquareModel.h"
#include "http/task/VLHTTPMatchAndTaskModel.h"
#include "http/user/VLHTTPUserModel.h"
#include "http/works/VLHTTPWorkModel.h"
#include "http/recharge/VLHTTPRechargeModel.h"

// Hands out the shared request model of each domain. The domain models add
// their own getters here as they arrive.
class VLHTTPFactory {
public:
    // VLHTTPOtherModel builds its instance on the first call and never deletes it, so this
    // reference stays valid until the process ends and may be kept by the caller.
    static VLHTTPOtherModel& defaultOtherModel() { return VLHTTPOtherModel::defaultModel(); }
    static VLHTTPLiveRoomModel& defaultLiveRoomModel() { return VLHTTPLiveRoomModel::defaultModel(); }
    static VLHTTPGiftModel& defaultGiftModel() { return VLHTTPGiftModel::defaultModel(); }
    static VLHTTPFamilyModel& defaultFamilyModel() { return VLHTTPFamilyModel::defaultModel(); }
    static VLHTTPLoginModel& defaultLoginModel() { return VLHTTPLoginModel::defaultModel(); }
    static VLHTTPAnnounceModel& defaultAnnounceModel() { return VLHTTPAnnounceModel::defaultModel(); }
    static VLHTTPMusicModel& defaultMusicModel() { return VLHTTPMusicModel::defaultModel(); }
    static VLHTTPLyricModel& defaultLyricModel() { return VLHTTPLyricModel::defaultModel(); }
    static VLHTTPWorkModel& defaultWorkModel() { return VLHTTPWorkModel::defaultModel(); }
    static VLHTTPSquareModel& defaultSquareModel() { return VLHTTPSquareModel::defaultModel(); }
    static VLHTTPUserModel& defaultUserModel() { return VLHTTPUserModel::defaultModel(); }
    static VLHTTPFansAndPayattModel& defaultFansAndPayattModel() {
        return VLHTTPFansAndPayattModel::defaultModel();
    }
    static VLHTTPRankModel& defaultRankModel() { return VLHTTPRankModel::defaultModel(); }
    static VLHTTPMatchAndTaskModel& defaultMatchAndTaskModel() {
        return VLHTTPMatchAndTaskModel::defaultModel();
    }
    static VLHTTPChatModel& defaultChatModel() { return VLHTTPChatModel::defaultModel(); }
    // What comes back is the shared object, not a copy: state set on it through one caller is seen
    // by the others.
    static VLHTTPRechargeModel& defaultRechargeModel() { return VLHTTPRechargeModel::defaultModel(); }
};
