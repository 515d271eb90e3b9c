/*
 * Copies one super-star entry of the reply into a new record, one key at a time through
 * ModelReader.
 */
#include "base/model/VLSuperStarInfo.h"

#include "base/model/ModelReader.h"

std::shared_ptr<VLSuperStarInfo> VLSuperStarInfo::initWithDict(const nlohmann::json& dic) {
    auto star = std::make_shared<VLSuperStarInfo>();
    star->userid = ModelReader::integer(dic, "uid");
    star->userName = ModelReader::text(dic, "USER_NAME");
    star->userPic = ModelReader::text(dic, "HEAD_PIC_PATH");
    star->fansCount = ModelReader::integer(dic, "fans");
    star->workCount = ModelReader::integer(dic, "works");
    star->visitCount = ModelReader::integer(dic, "VS_COUNT");
    // This key and RANK_NAME end in NAME, yet both are read as integer levels, unlike USER_NAME,
    // which is kept as text.
    star->hotLevel = ModelReader::integer(dic, "HOT_NAME");
    star->richLevel = ModelReader::integer(dic, "RANK_NAME");
    star->fmid = ModelReader::integer(dic, "FM_ID");
    star->fmBadge = ModelReader::text(dic, "FM_BADGE");
    star->pm = ModelReader::integer(dic, "pm");
    return star;
}
