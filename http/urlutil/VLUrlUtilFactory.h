/*
 * Gathers the URL builders behind one class, so that a caller can reach any domain with a single
 * include. Each getter forwards to the defaultManager of its builder and the factory holds no
 * state, so there is nothing to set up and no order of calls to keep. A new domain needs both its
 * include and its getter here.
 */
#pragma once

#include "http/urlutil/VLAnnounceUrlUtil.h"
#include "http/urlutil/VLChatUrlUtil.h"
#include "http/urlutil/VLFamilyUrlUtil.h"
#include "http/urlutil/VLFansAndPayattUrlUtil.h"
#include "http/urlutil/VLGiftUrlUtil.h"
#include "http/urlutil/VLLiveRoomUrlUtil.h"
#include "http/urlutil/VLLoginUrlUtil.h"
#include "http/urlutil/VLMusicUrlUtil.h"
#include "http/urlutil/VLOtherUrlUtil.h"
#include "http/urlutil/VLRankUrlUtil.h"
#include "http/urlutil/VLRechargeUrlUtil.h"
#include "http/urlutil/VLSquareUrlUtil.h"
#include "http/urlutil/VLTaskAndMatchUrlUtil.h"
#include "http/urlutil/VLUserUrlUtil.h"
#include "http/urlutil/VLWorkUrlUtil.h"

// Hands out the shared URL builder of each domain. The domain builders add
// their own getters here as they arrive.
class VLUrlUtilFactory {
public:
    // Keep the result as a reference: the builder belongs to its own class, and a plain auto
    // variable would ask for a copy.
    static VLOtherUrlUtil& defaultOtherUrlUtil() { return VLOtherUrlUtil::defaultManager(); }
    static VLFamilyUrlUtil& defaultFamilyUrlUtil() { return VLFamilyUrlUtil::defaultManager(); }
    static VLLiveRoomUrlUtil& defaultLiveRoomUrlUtil() { return VLLiveRoomUrlUtil::defaultManager(); }
    static VLGiftUrlUtil& defaultGiftUrlUtil() { return VLGiftUrlUtil::defaultManager(); }
    static VLRechargeUrlUtil& defaultRechargeUrlUtil() { return VLRechargeUrlUtil::defaultManager(); }
    static VLMusicUrlUtil& defaultMusicUrlUtil() { return VLMusicUrlUtil::defaultManager(); }
    static VLLoginUrlUtil& defaultLoginUrlUtil() { return VLLoginUrlUtil::defaultManager(); }
    static VLAnnounceUrlUtil& defaultAnnounceUrlUtil() { return VLAnnounceUrlUtil::defaultManager(); }
    static VLWorkUrlUtil& defaultWorkUrlUtil() { return VLWorkUrlUtil::defaultManager(); }
    static VLSquareUrlUtil& defaultSquareUrlUtil() { return VLSquareUrlUtil::defaultManager(); }
    // VLHTTPUserModel calls VLUserUrlUtil::defaultManager directly and gets this same object, so
    // both routes are interchangeable.
    static VLUserUrlUtil& defaultUserUrlUtil() { return VLUserUrlUtil::defaultManager(); }
    static VLFansAndPayattUrlUtil& defaultFansAndPayattUrlUtil() {
        return VLFansAndPayattUrlUtil::defaultManager();
    }
    static VLRankUrlUtil& defaultRankUrlUtil() { return VLRankUrlUtil::defaultManager(); }
    // The getter's name has match and task the other way round from the class it returns.
    static VLTaskAndMatchUrlUtil& defaultMatchAndTaskUrlUtil() {
        return VLTaskAndMatchUrlUtil::defaultManager();
    }
    static VLChatUrlUtil& defaultChatUrlUtil() { return VLChatUrlUtil::defaultManager(); }
};
