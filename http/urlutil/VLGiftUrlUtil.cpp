/*
 * Builds the addresses for listing, sending and showing gifts. The lists and the two sending
 * commands go to the pay host with their values joined by "-" in the path, while pictures come
 * from the image base of the current ServiceProfile. Only the sending commands need a login, which
 * they read through giver() on each call.
 */
#include "http/urlutil/VLGiftUrlUtil.h"

#include "base/ServiceProfile.h"
#include "base/account/LoginManager.h"

namespace {

// "uid-sid" of the user logged in now.
std::string giver() {
    const LoginManager& login = LoginManager::defaultManager();
    return login.getUID() + "-" + login.getSID();
}

} // namespace

VLGiftUrlUtil& VLGiftUrlUtil::defaultManager() {
    static VLGiftUrlUtil util;
    return util;
}

std::string VLGiftUrlUtil::buildGetGiftListURLStringWithType(int64_t type) const {
    return getBeltoPayHostURL() + "/gift/list.htm?userin=" + std::to_string(type);
}

// Gift id "42" gives "<image base>/star/belto/gift/42.png". The profile is looked up per call.
std::string VLGiftUrlUtil::buildGetGiftURLStringWithID(const std::string& giftId) const {
    return ServiceProfile::current()->baseUrl("image") + "/star/belto/gift/" + giftId + ".png";
}

std::string VLGiftUrlUtil::buildSendGiftURLString(const std::string& toUid, const std::string& worksId,
                                                  const std::string& giftId, int64_t num) const {
    // The values carry no names, so their order alone tells them apart. Giver "7-s1", receiver
    // "9", work "55", gift "3" and num 2 give "/usergift/giving-7-s1-9-55-3-2.htm".
    return getBeltoPayHostURL() + "/usergift/giving-" + giver() + "-" + toUid + "-" + worksId + "-" + giftId +
           "-" + std::to_string(num) + ".htm";
}

std::string VLGiftUrlUtil::buildSendRoomGiftURLString(const std::string& toUid, const std::string& roomId,
                                                      const std::string& giftId, int64_t num) const {
    // Same layout as for a work, but the room id takes the work's place and the command word
    // differs.
    return getBeltoPayHostURL() + "/usergift/givinginroom-" + giver() + "-" + toUid + "-" + roomId + "-" +
           giftId + "-" + std::to_string(num) + ".htm";
}

// Uses the uid passed in, not the logged-in user, so it works for other users' gifts too.
std::string VLGiftUrlUtil::buildGetUserReceiveGiftListURLString(const std::string& uid) const {
    return getBeltoPayHostURL() + "/usergift/ug-" + uid + ".htm";
}

std::string VLGiftUrlUtil::buildGetWorkReceiveGiftListURLString(const std::string& uid,
                                                                const std::string& worksId) const {
    return getBeltoPayHostURL() + "/usergift/wg-" + uid + "-" + worksId + ".htm";
}
