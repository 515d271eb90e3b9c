/*
 * Declares the address builders for creating, managing, ranking and browsing families, their event
 * posts and their dividends. Each builder is const and answers a finished address without sending
 * anything; the class has no fields, so the shared instance and any other give the same results.
 * Apart from the ranking by type, builders do not refuse input: empty or zero values are either
 * written or left out, so callers must check required values first.
 */
#pragma once

#include "http/urlutil/VLBaseUrlUtil.h"

#include <cstdint>
#include <optional>
#include <string>

// The addresses of the family requests, on the API host (the two dividend
// addresses on the pay host). Optional pieces are written only when given: a
// text when not empty, a number when above 0 (a member page when 0 or more).
// Five operations carry a key, the MD5 of a shared salt and two of the values
// as the caller passed them. Free texts are escaped here, after the key is
// made, so "&", "=", "#" or "+" in them stay one value.
class VLFamilyUrlUtil : public VLBaseUrlUtil {
public:
    // One instance for the process, created on first use.
    static VLFamilyUrlUtil& defaultManager();

    // Name and badge are sent in any case; intro, leader, tel and qq may be empty and are then
    // left out. Pass the texts unescaped.
    std::string buildGetCreateFamilyUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                     const std::string& name, const std::string& badge,
                                                     const std::string& intro, const std::string& leader,
                                                     const std::string& tel, const std::string& qq) const;
    // Needs the user alone, without sid.
    std::string buildGetCheckCreateFamilyUrlStringWithUid(const std::string& uid) const;
    // An empty intro is not sent, so this address cannot ask for the intro to be cleared.
    std::string buildGetUpdateFamilyUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                     const std::string& familyId, const std::string& name,
                                                     const std::string& intro) const;
    // The act goes in unescaped as the last piece and chooses the operation on manageUid.
    std::string buildGetManageFamilyUrlStringWithAct(const std::string& act, const std::string& uid,
                                                     const std::string& sid, int64_t familyId,
                                                     int64_t manageUid) const;
    // One request serves both checks; type says which of them the value is for.
    std::string buildGetCheckFamilyNameBadgeUrlStringWithBadgeName(const std::string& value,
                                                                   const std::string& type) const;
    std::string buildGetApplyAddFmUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                   const std::string& familyId) const;
    // Carries a key made from familyId and uid, so both must be the same text the request is meant
    // for.
    std::string buildGetOutFmUrlStringWithUid(const std::string& uid, const std::string& sid,
                                              const std::string& familyId) const;
    // Kinds 0 (hottest of the day), 1 (of the week) and 2 (newest of the hour); nothing for any other.
    std::optional<std::string> buildGetFamilyRankUrlStringWithFid(int64_t fid, int type) const;
    // A fixed address with no parameters, separate from the three boards chosen by type.
    std::string buildGetFamilyRankUrlString() const;
    // Page and pageSize below 1 become 1; a fid of 0 or below leaves the family out.
    std::string buildGetFamilyHotOfTotalStringWithFid(int64_t fid, int64_t page, int64_t pageSize) const;
    // Pages hold 20 entries. A tm or page of 0 or below is not sent.
    std::string buildGetFamilyDynamicUrlStringWithUid(const std::string& uid, const std::string& sid, int64_t tm,
                                                      int64_t page) const;
    // Page 0 is sent and a negative page is not; each page holds 20 members.
    std::string buildGetFamilyMemeberUlrStringWithFamilyId(int64_t familyId, const std::string& uid,
                                                           const std::string& sid, int64_t page) const;
    std::string buildGetFamilyArchievementUrlStringWithFamilyId(int64_t familyId) const;
    // Fid, page and type are sent when above 0, with 20 entries to a page.
    std::string buildGetFamilyHomeDynamicUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                          int64_t fid, int64_t page, int64_t type) const;
    // "&id=" is written for an empty did too; only a missing one leaves it out.
    std::string buildGetOneFamilyHomeDynamicUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                             const std::optional<std::string>& did) const;
    // Needs a did above 0; otherwise the address carries no id.
    std::string buildDeleteFamilyHomeDynamicUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                             int64_t did) const;
    // Takes the same numeric did as the delete address, while fetching one entry takes it as
    // optional text.
    std::string buildMarkTopFamilyHomeDynamicUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                              int64_t did) const;
    // The counterpart of marking an entry as top, for the same did.
    std::string buildCancelTopFamilyHomeDynamicUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                                int64_t did) const;
    // Pass the keyword unescaped.
    std::string buildGetSearchFamilyUrlStringWithKeyWord(const std::string& keyword) const;
    // Uid and sid may be empty and are then left out; fid is sent whatever its value.
    std::string buildGetFamilyUserSevenDaysPointUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                                 int64_t fid) const;
    std::string buildGetFamilyUserSevenDaysWealthUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                                  int64_t fid) const;
    std::string buildGetFamilyContributionRankUrlStringWithFid(int64_t fid) const;
    std::string buildGetFamilyInfoUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                   int64_t fid) const;
    std::string buildApplyFamilyUrlStringWithUid(const std::string& uid, const std::string& sid, int64_t fid) const;
    // Carries the same key as leaving the family, with the family number in decimal.
    std::string buildCancelApplyFamilyUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                       int64_t fid) const;
    // Size matters when haspic is true and is ignored otherwise. The address holds the message
    // text but no picture data.
    std::string buildPostFamilyDynamicUrlStringWithUid(const std::string& uid, const std::string& sid, int64_t fid,
                                                       const std::string& msg, bool haspic, int size) const;
    // Aid is the entry whose comments are listed; 0 or below is not sent.
    std::string buildGetFamilyDynamicCommentUrlStringWithAid(int64_t aid) const;
    // An empty tid leaves that piece out. Pass content and tid unescaped.
    std::string buildPostFamilyDynamicCommentUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                              int64_t aid, const std::string& content,
                                                              const std::string& tid) const;
    // Despite its name, aid is sent as "id" in this request.
    std::string buildDeleteFamilyDynamicCommentUrlStringWithUid(const std::string& uid, const std::string& sid,
                                                                int64_t aid) const;
    // Page is sent when above 0, and each page holds 20 works.
    std::string buildGetFamilyWorkListUrlStringWithFid(int64_t fid, int64_t page) const;
    // Uses the single notice path "/Affiche" and sends nid whatever its value.
    std::string buildGetNoticeUrlStringWithNid(int64_t nid) const;
    std::string buildGetFamilyRelationWithUid(const std::string& uid) const;
    std::string buildGetFamilyApplyWithFid(int64_t fid, const std::string& uid, const std::string& sid) const;
    std::string buildGetFamilyRecFamilyWorkUrlStringWith(int64_t fid, const std::string& uid,
                                                         const std::string& sid, int64_t wid) const;
    // The key depends on fid and sid, so a new sid needs a newly built address. Name, phone, qq
    // and reason are escaped by the builder.
    std::string buildGetFamilyLeaderTransferUrlStringWith(const std::string& fid, const std::string& uid,
                                                          const std::string& sid, const std::string& toUid,
                                                          const std::string& name, const std::string& phone,
                                                          const std::string& qq, const std::string& reason) const;
    // The key depends on uid and sid; the message is escaped by the builder and does not change
    // the key.
    std::string buildGetFamilyGroupSendingUrlStringWith(const std::string& fid, const std::string& uid,
                                                        const std::string& sid, const std::string& message) const;
    // A page of 0 or below means page 1, and a pageSize of 0 or below means 20.
    std::string buildGetFamilyDividendRecordWith(const std::string& fid, const std::string& uid,
                                                 const std::string& sid, int64_t page, int64_t pageSize) const;
    // On the pay host, with the values as parts of the path and not as a query; none of them is
    // escaped.
    std::string buildGetFamilyDividendRemainingUrlStringWith(const std::string& fid, const std::string& uid,
                                                             const std::string& sid) const;
    // The fid takes no part in the address.
    std::string buildGetFamilyDividendUrlStringWith(const std::string& fid, const std::string& uid,
                                                    const std::string& sid, const std::string& toUid,
                                                    const std::string& qc, const std::string& shell) const;

    // The key of an operation: MD5 of its salt (a constant of the service
    // profile) directly followed by the two values.
    static std::string familyKey(const char* saltName, const std::string& first, const std::string& second);
};
