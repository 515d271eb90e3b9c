/*
 * Writes a family notice as two rows, one in the general notice list and one with the family
 * details, for one user or for each member but the sender.
 */
#include "devservice/server/FamilyNotices.h"

#include "devservice/server/FamilyCall.h"

namespace devservice {

void FamilyNotices::post(StateSql& sql, const FamilyNotice& notice) {
    sql.run("INSERT INTO notices (uid, kind, from_uid, wid, text, created) VALUES (?, 7, ?, ?, ?, ?)",
            {notice.to, notice.from, notice.post, notice.text, std::to_string(FamilyCall::now())});
    // lastId must be read before another insert: it is the id of the row just written and ties
    // both rows together.
    sql.run("INSERT INTO family_notices (notice, ftype, fid, fname, fqc, fbk) VALUES (?, ?, ?, ?, ?, ?)",
            {std::to_string(sql.lastId()), std::to_string(notice.ftype), notice.fid, notice.fname,
             std::to_string(notice.fqc), std::to_string(notice.fbk)});
}

void FamilyNotices::postToMembers(StateSql& sql, FamilyNotice notice) {
    for (const auto& member :
         sql.rows("SELECT uid FROM family_members WHERE fid = ? AND uid <> ? ORDER BY uid",
                  {notice.fid, notice.from})) {
        notice.to = member.at("uid");
        post(sql, notice);
    }
}

} // namespace devservice
