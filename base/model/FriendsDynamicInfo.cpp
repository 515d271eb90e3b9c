/*
 * Flattens one nested feed item into a single record. The item's own fields come from the top
 * level, the others from the sub-dictionaries work, user and other. Keys such as id, uid and type
 * occur at more than one level, so each read has to name the right dictionary.
 */
#include "base/model/FriendsDynamicInfo.h"

#include "base/model/ModelReader.h"

std::shared_ptr<FriendsDynamicInfo> FriendsDynamicInfo::parseInfoWithDict(const nlohmann::json& dic) {
    // Callers have to test for nullptr, since an empty item makes no record.
    if (ModelReader::isEmptyDictionary(dic))
        return nullptr;
    auto item = std::make_shared<FriendsDynamicInfo>();
    item->did = ModelReader::integer(dic, "id");
    item->type = ModelReader::integer(dic, "type");
    item->tm = ModelReader::integer(dic, "tm");
    item->intro = ModelReader::decoded(dic, "intro");
    item->comment = ModelReader::decoded(dic, "comment");
    item->isrec = ModelReader::integer(dic, "isrec");

    const nlohmann::json& work = ModelReader::dictionary(dic, "work");
    // With id 7 at the top level and id 9 inside work, did is 7 and wid is 9.
    item->wid = ModelReader::integer(work, "id");
    item->name = ModelReader::decoded(work, "name");
    item->playCnt = ModelReader::integer(work, "play");
    item->giftCnt = ModelReader::integer(work, "vote");
    item->commentCnt = ModelReader::integer(work, "cmt");
    item->transCnt = ModelReader::integer(work, "trans");
    item->pic = ModelReader::decoded(work, "pic");
    item->ismv = ModelReader::integer(work, "ismv");

    const nlohmann::json& user = ModelReader::dictionary(dic, "user");
    item->uid = ModelReader::integer(user, "uid");
    item->nick = ModelReader::decoded(user, "nick");
    item->avatar = ModelReader::decoded(user, "avatar");
    item->hotLevel = ModelReader::integer(user, "hotlevel");
    item->richLevel = ModelReader::integer(user, "richlevel");

    const nlohmann::json& other = ModelReader::dictionary(dic, "other");
    // Without this dictionary the second user's fields keep their initial values, 0 and no text.
    if (!other.empty()) {
        item->ouid = ModelReader::integer(other, "uid");
        item->onick = ModelReader::decoded(other, "nick");
        item->oavatar = ModelReader::decoded(other, "avatar");
        item->ohotlevel = ModelReader::integer(other, "hotlevel");
        item->orichLevel = ModelReader::integer(other, "richlevel");
        item->oType = ModelReader::integer(other, "type");
    }
    return item;
}
