/*
 * Builds user records from four reply shapes, which name the same facts by different keys. Each
 * dictionary parser starts from a default record and copies the keys of its shape through
 * ModelReader, so a field outside that shape keeps its default, and a zero there can mean "not
 * sent" rather than a real count. The array parser runs the family-member parser on the objects of
 * a list. The short birth-year label is not stored but worked out from the birthday at each call.
 */
#include "base/model/UserInfo.h"

#include "base/model/ModelReader.h"

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/ReplyCensus.h"

using R = ModelReader;

// "RANK_NAME" and "HOT_NAME" hold levels here, not names, and are read as integers. This is the
// only parser that fills tid.
std::shared_ptr<UserInfo> UserInfo::parseWithFansDictionary(const nlohmann::json& dic) {
    auto user = std::make_shared<UserInfo>();
    user->uid = R::integer(dic, "uid");
    user->tid = R::integer(dic, "tid");
    // A JSON null in these keys keeps the empty default: it reads as "".
    user->pic = R::decoded(dic, "HEAD_PIC_PATH");
    user->nickName = R::decoded(dic, "USER_NAME");
    user->richLevel = R::integer(dic, "RANK_NAME");
    user->hotLevel = R::integer(dic, "HOT_NAME");
    return user;
}

std::shared_ptr<UserInfo> UserInfo::parseWithUserDictionary(const nlohmann::json& dic) {
    auto user = std::make_shared<UserInfo>();
    user->familyid = R::integer(dic, "FM_ID");
    user->familyrole = R::integer(dic, "familyrole");
    user->familyBadge = R::text(dic, "FM_BADGE");
    user->familyName = R::text(dic, "FM_NAME");
    // The census is told the unit as seconds, the same unit getShortAgeString assumes when it
    // turns birthday into a date. If the reply's unit changes, both places must change together.
    platform::ReplyCensus::noteTime(dic, "birthday", platform::ReplyCensus::TimeUnit::Seconds);
    user->birthday = R::integer(dic, "birthday");
    user->constellation = R::integer(dic, "constellation");
    user->nickName = R::text(dic, "nickname");
    user->status = R::integer(dic, "status");
    user->two_pic = R::text(dic, "two_pic");
    user->pic = R::text(dic, "pic");
    user->regtm = R::integer(dic, "regtm");
    user->richLevel = R::integer(dic, "richlevel");
    user->hotLevel = R::integer(dic, "hotlevel");
    user->uid = R::integer(dic, "id");
    user->source = R::integer(dic, "source");
    user->address = R::text(dic, "address");
    user->name = R::text(dic, "name");
    user->gender = R::integer(dic, "gender");
    user->signature = R::text(dic, "signature");
    user->visitorCount = R::integer(dic, "fc");
    user->fans = R::integer(dic, "fanscot");
    user->atts = R::integer(dic, "attscot");
    user->works = R::integer(dic, "workscot");
    return user;
}

// The keys differ from parseWithUserDictionary in small ways: "uid" for "id", "nickName" for
// "nickname", "fans" for "fanscot". The lists of keys are therefore not interchangeable.
std::shared_ptr<UserInfo> UserInfo::parseWithSearchDictionary(const nlohmann::json& dic) {
    auto user = std::make_shared<UserInfo>();
    user->constellation = R::integer(dic, "constellation");
    user->nickName = R::text(dic, "nickName");
    user->status = R::integer(dic, "status");
    user->two_pic = R::text(dic, "two_pic");
    user->pic = R::text(dic, "pic");
    user->regtm = R::integer(dic, "regtm");
    user->richLevel = R::integer(dic, "richlevel");
    user->hotLevel = R::integer(dic, "hotlevel");
    user->uid = R::integer(dic, "uid");
    user->source = R::integer(dic, "source");
    user->address = R::text(dic, "address");
    user->name = R::text(dic, "name");
    user->gender = R::integer(dic, "gender");
    user->signature = R::text(dic, "signature");
    user->fans = R::integer(dic, "fans");
    user->isPayAtt = R::integer(dic, "isPayAtt");
    return user;
}

std::shared_ptr<UserInfo> UserInfo::parseWithFamilyMemeberDictionary(const nlohmann::json& dic) {
    auto user = std::make_shared<UserInfo>();
    user->uid = R::integer(dic, "uid");
    user->familyid = R::integer(dic, "fid");
    user->regtm = R::integer(dic, "tm");
    // "USER_NAME" fills name here, while the fans parser puts the same key in nickName. For a
    // family member nickName stays the empty default, so code that shows a member has to read
    // name.
    user->name = R::text(dic, "USER_NAME");
    user->familyrole = R::integer(dic, "frole");
    user->richLevel = R::integer(dic, "RANK_NAME");
    user->hotLevel = R::integer(dic, "HOT_NAME");
    user->richRank = R::integer(dic, "pm");
    user->pic = R::text(dic, "HEAD_PIC_PATH");
    return user;
}

std::vector<std::shared_ptr<UserInfo>> UserInfo::parseWithFamilyMemeberArray(const nlohmann::json& list) {
    return R::mapObjects(
        list, [](const nlohmann::json& member) { return parseWithFamilyMemeberDictionary(member); });
}

std::string UserInfo::getShortAgeString() const {
    // A formatter made now follows the time zone the device is in now.
    NSDateFormatter formatter("yy-MM-dd");
    std::string date =
        formatter.stringFromDate(NSDate::dateWithTimeIntervalSince1970(static_cast<double>(birthday)));
    // The pattern puts the two-digit year first, so a birthday in May 1990 formats as "90-05-..."
    // and its first two characters give "90后". A birthday left at 0 still yields a label: "70后",
    // or "69后" where local time is behind UTC at that moment.
    return date.substr(0, 2) + "后";
}
