/*
 * Builds the addresses of the user requests, which VLHTTPUserModel then sends. Most start at the
 * service host, but the password change goes to the account zone and the binding SMS to the login
 * host. Identity values come in as parameters and are not checked here; only the search text and
 * the user id of the index page are tested for being empty. Watch the parameter order, as some
 * builders take sid before uid and both are strings, so a swap still compiles.
 */
#include "http/urlutil/VLUserUrlUtil.h"

#include "base/ServiceProfile.h"
#include "base/category/NSStringExtended.h"
#include "platform/foundation/FormatString.h"

using platform::FormatString;

VLUserUrlUtil& VLUserUrlUtil::defaultManager() {
    static VLUserUrlUtil util;
    return util;
}

// Without the escape, a text such as a&b would end the key at a and leave b as a separate
// parameter.
std::string VLUserUrlUtil::buildGetSearchUserURLString(const std::string& text) const {
    if (text.empty())
        return {};
    return FormatString("%@/SearchUserInfo?key=%@", getServiceHostURL(), stringEncode(text));
}

// The address has no query yet, so whoever adds parameters must begin with a question mark, as
// fetchHotUser does.
std::string VLUserUrlUtil::buildHotSearchUserURLString() const {
    return getServiceHostURL() + "/GetRecUserList";
}

std::string VLUserUrlUtil::buildBatchFollowURLString(const std::string& uid, const std::string& sid,
                                                     const std::vector<std::string>& uidArray) const {
    std::string attuids;
    // The comma is put before an id only once the list holds something, so 7, 8 and 9 become 7,8,9
    // with no comma at either end. An empty array still yields an address, with nothing after
    // attuids.
    for (const auto& id : uidArray)
        attuids += (attuids.empty() ? "" : ",") + id;
    return FormatString("%@/PayAttentionMore?userid=%@&sid=%@&attuids=%@", getServiceHostURL(), uid, sid,
                        attuids);
}

// Takes sid first, then the old password before the new one; the four strings are matched to the
// format purely by position.
std::string VLUserUrlUtil::buildChangePwdZukURLString(const std::string& sid, const std::string& uid,
                                                      const std::string& oldpwd,
                                                      const std::string& newpwd) const {
    // The account zone has no test server: the test mode leaves it alone.
    return FormatString("%@/mlog/ChangePwdZuk?sid=%@&uid=%@&oldpwd=%@&newpwd=%@",
                        ServiceProfile::current()->baseUrl("account_zone"), sid, uid, stringEncode(oldpwd),
                        stringEncode(newpwd));
}

// The query puts birthday before address while the parameters have them the other way round, so
// keep the argument list in step with the format when adding a field. The three texts are escaped;
// the numbers need no escaping.
std::string VLUserUrlUtil::buildUpdateUserInfoURLString(const std::string& sid, const std::string& uid,
                                                        const std::string& nickName, int64_t gender,
                                                        const std::string& address, int64_t birthday,
                                                        const std::string& signature,
                                                        int64_t constellaion) const {
    return FormatString("%@/UpdateUserInfo?uid=%@&sid=%@&nickName=%@&gender=%ld&birthday=%ld&address=%@"
                        "&signature=%@&constellaion=%ld",
                        getServiceHostURL(), uid, sid, stringEncode(nickName), gender, birthday,
                        stringEncode(address), stringEncode(signature), constellaion);
}

// Takes sid before uid, the reverse of buildUploadUserPicURLString below.
std::string VLUserUrlUtil::buildUpdateHeadPicVlURLString(const std::string& sid,
                                                         const std::string& uid) const {
    return FormatString("%@/UpdateHeadPicVl?uid=%@&sid=%@&Comp=1", getServiceHostURL(), uid, sid);
}

// This path names the user userid, not uid as the avatar path does, so the two queries are not
// interchangeable.
std::string VLUserUrlUtil::buildUploadUserPicURLString(const std::string& uid, const std::string& sid) const {
    return FormatString("%@/uploaduserpic?userid=%@&sid=%@", getServiceHostURL(), uid, sid);
}

std::string VLUserUrlUtil::buildGetUserPicListURLString(const std::string& userId) const {
    return FormatString("%@/userpic?uid=%@&model=s", getServiceHostURL(), userId);
}

// The picture ids arrive as one ready-made string and are inserted unchanged.
std::string VLUserUrlUtil::buildDeleteUserPicURLString(const std::string& uid, const std::string& sid,
                                                       const std::string& pics) const {
    return FormatString("%@/deleteuserpic?userid=%@&sid=%@&ids=%@", getServiceHostURL(), uid, sid, pics);
}

std::string VLUserUrlUtil::buildGetUserIndexInfo(const std::string& userId) const {
    if (userId.empty())
        return {};
    return FormatString("%@/userindexinfo?uid=%@", getServiceHostURL(), userId);
}

// Reading and setting the binding share the UserBind path; type=get here and type=set below tell
// them apart.
std::string VLUserUrlUtil::buildCheckUserBindPhoneURLString(const std::string& uid,
                                                            const std::string& sid) const {
    return FormatString("%@/UserBind?type=get&uid=%@&sid=%@", getServiceHostURL(), uid, sid);
}

std::string VLUserUrlUtil::buildGetUserBindPhoneURLString(const std::string& uid, const std::string& sid,
                                                          const std::string& phone, const std::string& code,
                                                          const std::string& tm) const {
    return FormatString("%@/UserBind?type=set&uid=%@&sid=%@&phone=%@&code=%@&tm=%@", getServiceHostURL(), uid,
                        sid, stringEncode(phone), stringEncode(code), stringEncode(tm));
}

std::string VLUserUrlUtil::buildSendBindSmsURLString(const std::string& mobile) const {
    return FormatString("%@/bind_send_sms.jsp?mobile=%@", getBeltoLoginURL(), mobile);
}

std::string VLUserUrlUtil::buildUpdateRegionOfUserURLString(const std::string& uid, const std::string& sid,
                                                            int64_t regionID) const {
    return FormatString("%@/UpdateUserInfoOFRegion?uid=%@&sid=%@&regionid=%ld", getServiceHostURL(), uid, sid,
                        regionID);
}
