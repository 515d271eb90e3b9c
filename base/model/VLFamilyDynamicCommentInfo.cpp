/*
 * Copies one comment object into a new record, with names, picture address and body decoded and
 * the ids and time read as integers. The reply's "id" becomes aid, and "touid" and "toname"
 * describe the user being answered.
 */
#include "base/model/VLFamilyDynamicCommentInfo.h"

#include "base/model/ModelReader.h"

std::shared_ptr<VLFamilyDynamicCommentInfo>
VLFamilyDynamicCommentInfo::dynamicCommentInfoWithDic(const nlohmann::json& dic) {
    auto comment = std::make_shared<VLFamilyDynamicCommentInfo>();
    comment->aid = ModelReader::integer(dic, "id");
    comment->uname = ModelReader::decoded(dic, "name");
    comment->upic = ModelReader::decoded(dic, "pic");
    comment->uid = ModelReader::integer(dic, "uid");
    comment->tuid = ModelReader::integer(dic, "touid");
    comment->tuname = ModelReader::decoded(dic, "toname");
    comment->content = ModelReader::decoded(dic, "content");
    comment->tm = ModelReader::integer(dic, "tm");
    return comment;
}
