/*
 * Builds the family request addresses by joining a host, a path and query pieces in a fixed order.
 * Small helpers answer either a whole piece with its leading separator or an empty string, so a
 * builder can chain optional values without testing each one. Builders that start with a literal
 * "act" open the query with it, which lets the pieces after it begin with "&". Some requests add a
 * key from familyKey, whose salt comes from the service profile. The host is asked for on each
 * call, so a switch of test mode shows in the next address built.
 */
#include "http/urlutil/VLFamilyUrlUtil.h"

#include "base/ServiceProfile.h"
#include "base/category/NSStringExtended.h"

namespace {

// Page size for the lists whose callers cannot choose one. It begins with "&", so it belongs after
// a piece that has already opened the query.
constexpr const char* kPageSize = "&pagesize=20";

// "&name=value" when the text is not empty.
std::string textPiece(const char* name, const std::string& value) {
    // The value is written as it is; a caller with free text must escape it first.
    return value.empty() ? std::string() : std::string("&") + name + "=" + value;
}

// "&name=value" when the number is above 0.
std::string numberPiece(const char* name, int64_t value) {
    // Zero and negative numbers count as not given, so a value for which 0 has a meaning cannot go
    // through here.
    return value > 0 ? std::string("&") + name + "=" + std::to_string(value) : std::string();
}

// The first piece of a path without its own query: "?fid=N" when fid is above 0.
std::string firstFid(int64_t fid) {
    return fid > 0 ? "?fid=" + std::to_string(fid) : std::string();
}

// Each of the two is dropped on its own: with uid "7" and no sid the result is "&uid=7". Both
// pieces start with "&", so something must stand before them in the query.
std::string userPieces(const std::string& uid, const std::string& sid) {
    return textPiece("uid", uid) + textPiece("sid", sid);
}

} // namespace

VLFamilyUrlUtil& VLFamilyUrlUtil::defaultManager() {
    static VLFamilyUrlUtil util;
    return util;
}

std::string VLFamilyUrlUtil::familyKey(const char* saltName, const std::string& first, const std::string& second) {
    // The three parts are joined with nothing between them, so the order of the two values is part
    // of the result. For first "5" and second "7" the digest is taken over the salt followed by
    // "57". Callers pass the plain values, not escaped ones, since a digest of the escaped form
    // would differ.
    return md5HexDigest(ServiceProfile::current()->constant(saltName) + first + second);
}

std::string VLFamilyUrlUtil::buildGetCreateFamilyUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                                  const std::string& name, const std::string& badge,
                                                                  const std::string& intro,
                                                                  const std::string& leader, const std::string& tel,
                                                                  const std::string& qq) const {
    // Like textPiece, but escapes the value, and drops the whole piece when the value is empty.
    auto encoded = [](const char* key, const std::string& value) {
        return value.empty() ? std::string() : std::string("&") + key + "=" + stringEncode(value);
    };
    // Name and badge are written even when empty, as "&name=" and "&badge="; the four texts after
    // them are left out instead. Leader travels as "username" and tel as "phone".
    return getServiceHostURL() + "/CreateFamily?uid=" + uid + "&sid=" + sid + "&name=" + stringEncode(name) +
           "&badge=" + stringEncode(badge) + encoded("intro", intro) + encoded("username", leader) +
           encoded("phone", tel) + encoded("qq", qq);
}

std::string VLFamilyUrlUtil::buildGetCheckCreateFamilyUrlStringWithUid(const std::string& uid) const {
    // Shares its path with the creation itself; "act=check" is what tells the two requests apart,
    // so it must stay.
    return getServiceHostURL() + "/CreateFamily?act=check&uid=" + uid;
}

std::string VLFamilyUrlUtil::buildGetUpdateFamilyUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                                  const std::string& familyId,
                                                                  const std::string& name,
                                                                  const std::string& intro) const {
    // The key covers the family first and the user second. The name is written in any case, while
    // an empty intro is left out.
    return getServiceHostURL() + "/UpdateFmInfo?uid=" + uid + "&sid=" + sid + "&fid=" + familyId +
           "&name=" + stringEncode(name) + "&key=" + familyKey("family_update_salt", familyId, uid) +
           (intro.empty() ? std::string() : "&intro=" + stringEncode(intro));
}

std::string VLFamilyUrlUtil::buildGetManageFamilyUrlStringWithAct(const std::string& act, const std::string& uid,
                                                                  const std::string& sid, int64_t familyId,
                                                                  int64_t manageUid) const {
    // The numeric familyId is turned to decimal text both for "fid" and for the key, so the two
    // agree. For family 5 and uid "7" the key is the one for "5" and "7". The manageUid is written
    // even when it is 0 or below.
    return getServiceHostURL() + "/ManageFm?uid=" + uid + "&sid=" + sid + "&fid=" + std::to_string(familyId) +
           "&manageUid=" + std::to_string(manageUid) +
           "&key=" + familyKey("family_manage_salt", std::to_string(familyId), uid) + "&act=" + act;
}

std::string VLFamilyUrlUtil::buildGetCheckFamilyNameBadgeUrlStringWithBadgeName(const std::string& value,
                                                                                const std::string& type) const {
    // The value is free text and is escaped; type goes in as given, so it must already be fit for
    // a query.
    return getServiceHostURL() + "/CheckFmNameBadge?value=" + stringEncode(value) + "&type=" + type;
}

std::string VLFamilyUrlUtil::buildGetApplyAddFmUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                                const std::string& familyId) const {
    // Takes the family as text and writes "fid" even when it is empty, unlike
    // buildApplyFamilyUrlStringWithUid, which uses the same path with a numeric family.
    return getServiceHostURL() + "/ApplyAddFm?uid=" + uid + "&sid=" + sid + "&fid=" + familyId;
}

std::string VLFamilyUrlUtil::buildGetOutFmUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                           const std::string& familyId) const {
    // Family first, user second in the key, the same order as in
    // buildCancelApplyFamilyUrlStringWithUid, which shares this path and salt.
    return getServiceHostURL() + "/OutFm?uid=" + uid + "&sid=" + sid + "&fid=" + familyId +
           "&key=" + familyKey("family_leave_salt", familyId, uid);
}

std::optional<std::string> VLFamilyUrlUtil::buildGetFamilyRankUrlStringWithFid(int64_t fid, int type) const {
    // The position in this table is the type the caller passes, so reordering it would change
    // which board each type opens.
    static const char* const kBoards[] = {"/RankingFMHotOfLastOneDay", "/RankingFMHotOfWeek",
                                          "/RankingFMNewOfHour"};
    // Must come before the table is indexed; the table has three entries, and any other type would
    // read outside it.
    if (type < 0 || type > 2)
        return std::nullopt;
    // Here "mfid" is the first and sole piece, hence the "?". Type 1 with fid 5 gives
    // "/RankingFMHotOfWeek?mfid=5", and with fid 0 just "/RankingFMHotOfWeek".
    return getServiceHostURL() + kBoards[type] + (fid > 0 ? "?mfid=" + std::to_string(fid) : std::string());
}

std::string VLFamilyUrlUtil::buildGetFamilyRankUrlString() const {
    return getServiceHostURL() + "/RankingFMOfIndex";
}

std::string VLFamilyUrlUtil::buildGetFamilyHotOfTotalStringWithFid(int64_t fid, int64_t page,
                                                                   int64_t pageSize) const {
    // Page and page size are raised to at least 1, with no upper limit: page 0 and size -3 become
    // "page=1&pagesize=1". Since page is always written it opens the query, and "mfid" can follow
    // with "&".
    return getServiceHostURL() + "/RankingFMHotOfTotal?page=" + std::to_string(page < 1 ? 1 : page) +
           "&pagesize=" + std::to_string(pageSize < 1 ? 1 : pageSize) + numberPiece("mfid", fid);
}

std::string VLFamilyUrlUtil::buildGetFamilyDynamicUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                                   int64_t tm, int64_t page) const {
    // With uid "7", sid "s", tm 0 and page 2 the query is
    // "act=all&uid=7&sid=s&page=2&pagesize=20"; the tm piece vanishes because 0 counts as not
    // given.
    return getServiceHostURL() + "/FamilyActEvent?act=all" + userPieces(uid, sid) + numberPiece("tm", tm) +
           numberPiece("page", page) + kPageSize;
}

std::string VLFamilyUrlUtil::buildGetFamilyMemeberUlrStringWithFamilyId(int64_t familyId, const std::string& uid,
                                                                        const std::string& sid,
                                                                        int64_t page) const {
    // Page 0 is a real value here, so numberPiece, which would drop it, is not used; a negative
    // page leaves the piece out. The family number is written whatever it is, which guarantees
    // that the query is open for the pieces after it.
    return getServiceHostURL() + "/FMUserInfo?fid=" + std::to_string(familyId) + userPieces(uid, sid) +
           (page >= 0 ? "&page=" + std::to_string(page) : std::string()) + kPageSize;
}

std::string VLFamilyUrlUtil::buildGetFamilyArchievementUrlStringWithFamilyId(int64_t familyId) const {
    return getServiceHostURL() + "/FMAchievement?fid=" + std::to_string(familyId);
}

std::string VLFamilyUrlUtil::buildGetFamilyHomeDynamicUrlStringWithUid(const std::string& uid,
                                                                       const std::string& sid, int64_t fid,
                                                                       int64_t page, int64_t type) const {
    // Same path as the list of all events, narrowed by "act=family". A fid, page or type of 0 is
    // left out, so a caller cannot send an explicit 0 for them.
    return getServiceHostURL() + "/FamilyActEvent?act=family" + userPieces(uid, sid) + numberPiece("fid", fid) +
           numberPiece("page", page) + numberPiece("type", type) + kPageSize;
}

std::string VLFamilyUrlUtil::buildGetOneFamilyHomeDynamicUrlStringWithUid(
    const std::string& uid, const std::string& sid, const std::optional<std::string>& did) const {
    // The id is text and is written unescaped, so it must not hold characters that have a meaning
    // in a query.
    return getServiceHostURL() + "/FamilyActEvent?act=getone" + userPieces(uid, sid) +
           (did ? "&id=" + *did : std::string());
}

std::string VLFamilyUrlUtil::buildDeleteFamilyHomeDynamicUrlStringWithUid(const std::string& uid,
                                                                          const std::string& sid,
                                                                          int64_t did) const {
    // The entry's number travels as "id". For did 0 or below the piece is dropped and the address
    // names no entry, so callers need a positive number.
    return getServiceHostURL() + "/FamilyActEvent?act=delete" + userPieces(uid, sid) + numberPiece("id", did);
}

std::string VLFamilyUrlUtil::buildMarkTopFamilyHomeDynamicUrlStringWithUid(const std::string& uid,
                                                                           const std::string& sid,
                                                                           int64_t did) const {
    // Differs from the delete address in "act" alone; the same rule for did applies.
    return getServiceHostURL() + "/FamilyActEvent?act=marktop" + userPieces(uid, sid) + numberPiece("id", did);
}

std::string VLFamilyUrlUtil::buildCancelTopFamilyHomeDynamicUrlStringWithUid(const std::string& uid,
                                                                             const std::string& sid,
                                                                             int64_t did) const {
    // Undoes "marktop" for the same entry, so it must be given the same did.
    return getServiceHostURL() + "/FamilyActEvent?act=canceltop" + userPieces(uid, sid) + numberPiece("id", did);
}

std::string VLFamilyUrlUtil::buildGetSearchFamilyUrlStringWithKeyWord(const std::string& keyword) const {
    // An empty keyword still gives "value=" with nothing after it.
    return getServiceHostURL() + "/SearchFm?value=" + stringEncode(keyword);
}

std::string VLFamilyUrlUtil::buildGetFamilyUserSevenDaysPointUrlStringWithUid(const std::string& uid,
                                                                              const std::string& sid,
                                                                              int64_t fid) const {
    // The fid comes first and is written even when 0, so uid and sid can follow with "&" or be
    // missing without harm to the query.
    return getServiceHostURL() + "/RankingFMUserPointOfWeek?fid=" + std::to_string(fid) + userPieces(uid, sid);
}

std::string VLFamilyUrlUtil::buildGetFamilyUserSevenDaysWealthUrlStringWithUid(const std::string& uid,
                                                                               const std::string& sid,
                                                                               int64_t fid) const {
    // Built as the seven-day points address is, with another ranking path.
    return getServiceHostURL() + "/RankingFMUserWealthOfWeek?fid=" + std::to_string(fid) + userPieces(uid, sid);
}

std::string VLFamilyUrlUtil::buildGetFamilyContributionRankUrlStringWithFid(int64_t fid) const {
    // Asks by family alone; no user piece is sent.
    return getServiceHostURL() + "/RankingFMUserGXOfIndex?fid=" + std::to_string(fid);
}

std::string VLFamilyUrlUtil::buildGetFamilyInfoUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                                int64_t fid) const {
    // With fid 5, uid "7" and sid "s" the address ends in "/GetFamilyInfo?fid=5&uid=7&sid=s".
    return getServiceHostURL() + "/GetFamilyInfo" + firstFid(fid) + userPieces(uid, sid);
}

std::string VLFamilyUrlUtil::buildApplyFamilyUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                              int64_t fid) const {
    // The family stands first here and the user after it, while buildGetApplyAddFmUrlStringWithUid
    // writes the user first.
    return getServiceHostURL() + "/ApplyAddFm" + firstFid(fid) + userPieces(uid, sid);
}

std::string VLFamilyUrlUtil::buildCancelApplyFamilyUrlStringWithUid(const std::string& uid,
                                                                    const std::string& sid, int64_t fid) const {
    // Withdrawing an application uses the same path and salt as leaving a family. For fid 5 and
    // uid "7" the key therefore equals the one buildGetOutFmUrlStringWithUid makes from "5" and
    // "7".
    return getServiceHostURL() + "/OutFm" + firstFid(fid) + userPieces(uid, sid) +
           "&key=" + familyKey("family_leave_salt", std::to_string(fid), uid);
}

std::string VLFamilyUrlUtil::buildPostFamilyDynamicUrlStringWithUid(const std::string& uid,
                                                                    const std::string& sid, int64_t fid,
                                                                    const std::string& msg, bool haspic,
                                                                    int size) const {
    // The message is escaped before textPiece adds its name, so the "&" and "=" of the piece
    // itself stay unescaped. The size is sent together with "haspic=1"; without a picture it is
    // ignored and "haspic=0" is written.
    return getServiceHostURL() + "/FamilyPost" + firstFid(fid) + userPieces(uid, sid) +
           textPiece("msg", msg.empty() ? msg : stringEncode(msg)) +
           (haspic ? "&haspic=1&size=" + std::to_string(size) : std::string("&haspic=0"));
}

std::string VLFamilyUrlUtil::buildGetFamilyDynamicCommentUrlStringWithAid(int64_t aid) const {
    // Listing, adding and deleting comments share this path and are told apart by "act".
    return getServiceHostURL() + "/FmPostComment?act=list" + numberPiece("aid", aid);
}

std::string VLFamilyUrlUtil::buildPostFamilyDynamicCommentUrlStringWithUid(const std::string& uid,
                                                                           const std::string& sid, int64_t aid,
                                                                           const std::string& content,
                                                                           const std::string& tid) const {
    // Both content and tid are escaped, and each is left out when empty. With aid 3, uid "7", sid
    // "s", content "hi" and no tid, the query is "act=add&aid=3&uid=7&sid=s&content=hi".
    return getServiceHostURL() + "/FmPostComment?act=add" + numberPiece("aid", aid) + userPieces(uid, sid) +
           textPiece("content", content.empty() ? content : stringEncode(content)) +
           textPiece("tid", tid.empty() ? tid : stringEncode(tid));
}

std::string VLFamilyUrlUtil::buildDeleteFamilyDynamicCommentUrlStringWithUid(const std::string& uid,
                                                                             const std::string& sid,
                                                                             int64_t aid) const {
    // The number travels as "id" here, not as "aid" as in the list and add addresses; the names
    // must not be made alike.
    return getServiceHostURL() + "/FmPostComment?act=delete" + numberPiece("id", aid) + userPieces(uid, sid);
}

std::string VLFamilyUrlUtil::buildGetFamilyWorkListUrlStringWithFid(int64_t fid, int64_t page) const {
    // With fid 5 and page 2 the address ends in "/FamilyWork?fid=5&page=2&pagesize=20".
    return getServiceHostURL() + "/FamilyWork" + firstFid(fid) + numberPiece("page", page) + kPageSize;
}

std::string VLFamilyUrlUtil::buildGetNoticeUrlStringWithNid(int64_t nid) const {
    return getServiceHostURL() + "/Affiche?id=" + std::to_string(nid);
}

std::string VLFamilyUrlUtil::buildGetFamilyRelationWithUid(const std::string& uid) const {
    return getServiceHostURL() + "/FMAndUserRelevance?uid=" + uid;
}

std::string VLFamilyUrlUtil::buildGetFamilyApplyWithFid(int64_t fid, const std::string& uid,
                                                        const std::string& sid) const {
    // Writes all three values whether empty or not, since it does not use the optional pieces.
    return getServiceHostURL() + "/GetFamilyApply?fid=" + std::to_string(fid) + "&uid=" + uid + "&sid=" + sid;
}

std::string VLFamilyUrlUtil::buildGetFamilyRecFamilyWorkUrlStringWith(int64_t fid, const std::string& uid,
                                                                      const std::string& sid, int64_t wid) const {
    // Both numbers are written as they are, 0 included.
    return getServiceHostURL() + "/RecFamilyWork?fid=" + std::to_string(fid) + "&uid=" + uid + "&sid=" + sid +
           "&wid=" + std::to_string(wid);
}

std::string VLFamilyUrlUtil::buildGetFamilyLeaderTransferUrlStringWith(
    const std::string& fid, const std::string& uid, const std::string& sid, const std::string& toUid,
    const std::string& name, const std::string& phone, const std::string& qq, const std::string& reason) const {
    // The key is made from the family and sid, not from the family and uid as in the update,
    // manage and leave requests. The four free texts are escaped and written even when empty.
    return getServiceHostURL() + "/FmTransfer?fid=" + fid + "&uid=" + uid + "&sid=" + sid + "&toUid=" + toUid +
           "&name=" + stringEncode(name) + "&phone=" + stringEncode(phone) + "&qq=" + stringEncode(qq) +
           "&reason=" + stringEncode(reason) + "&key=" + familyKey("family_transfer_salt", fid, sid);
}

std::string VLFamilyUrlUtil::buildGetFamilyGroupSendingUrlStringWith(const std::string& fid,
                                                                     const std::string& uid,
                                                                     const std::string& sid,
                                                                     const std::string& message) const {
    // This key takes uid and then sid; the family is not part of it.
    return getServiceHostURL() + "/FamilyGroupMessage?fid=" + fid + "&uid=" + uid + "&sid=" + sid +
           "&key=" + familyKey("family_group_message_salt", uid, sid) + "&message=" + stringEncode(message);
}

std::string VLFamilyUrlUtil::buildGetFamilyDividendRecordWith(const std::string& fid, const std::string& uid,
                                                              const std::string& sid, int64_t page,
                                                              int64_t pageSize) const {
    // Missing values fall back to page 1 and 20 entries, unlike
    // buildGetFamilyHotOfTotalStringWithFid, where a page size below 1 becomes 1. The parameter is
    // spelled "pageSize" here and "pagesize" elsewhere in this class.
    return getServiceHostURL() + "/FMFh?uid=" + uid + "&sid=" + sid + "&fid=" + fid +
           "&page=" + std::to_string(page <= 0 ? 1 : page) + "&pageSize=" + std::to_string(pageSize <= 0 ? 20 : pageSize);
}

std::string VLFamilyUrlUtil::buildGetFamilyDividendRemainingUrlStringWith(const std::string& fid,
                                                                          const std::string& uid,
                                                                          const std::string& sid) const {
    // The pay host takes the values inside the path, joined by "-", so their order alone tells
    // them apart. Uid "7", sid "s" and fid "5" give "/fmacont/canuse-7-s-5.htm" after the host.
    return getBeltoPayHostURL() + "/fmacont/canuse-" + uid + "-" + sid + "-" + fid + ".htm";
}

std::string VLFamilyUrlUtil::buildGetFamilyDividendUrlStringWith(const std::string&, const std::string& uid,
                                                                 const std::string& sid, const std::string& toUid,
                                                                 const std::string& qc,
                                                                 const std::string& shell) const {
    // Five values in a fixed order fill the path, with no names beside them; swapping two would
    // still give a well-formed address with another meaning. The host follows the test mode as the
    // API host does.
    return getBeltoPayHostURL() + "/fmacont/fh-" + uid + "-" + sid + "-" + toUid + "-" + qc + "-" + shell +
           ".htm";
}
