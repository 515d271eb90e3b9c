/*
 * Builds posts of a family's home page from two sources: a list, where family and author details
 * travel beside the posts, and a single post that carries its author itself. Both overloads share
 * readCommon, which reads the type and then hands over to readContent, where the type decides
 * which fields are filled. Fields of the other types keep their defaults, so readers should look
 * at type first.
 */
#include "base/model/VLFamilyHomeDynamicInfo.h"

#include "base/model/ModelReader.h"
#include "platform/foundation/FormatString.h"

std::shared_ptr<VLFamilyHomeDynamicInfo>
VLFamilyHomeDynamicInfo::familyDynamicInfoWithDic(const nlohmann::json& post, const nlohmann::json& family,
                                                  const nlohmann::json& userInfo) {
    auto info = std::make_shared<VLFamilyHomeDynamicInfo>();
    info->did = ModelReader::integer(post, "id");
    info->fid = ModelReader::integer(family, "id");
    info->fpic = ModelReader::decoded(family, "pic");
    info->fname = ModelReader::decoded(family, "name");
    // This has to come before the author lookup, because it sets the uid that serves as the key:
    // uid 1234 looks up "1234" in userInfo.
    info->readCommon(post);
    // The author's details travel once per list, keyed by the decimal uid.
    const nlohmann::json& author =
        ModelReader::dictionary(userInfo, platform::FormatString("%ld", info->uid));
    info->uname = ModelReader::decoded(author, "name");
    info->upic = ModelReader::decoded(author, "pic");
    return info;
}

// The author's picture comes from "pic" here and ends in upic. The fields did, fname and fpic are
// not read from such a post and keep their defaults.
std::shared_ptr<VLFamilyHomeDynamicInfo>
VLFamilyHomeDynamicInfo::familyDynamicInfoWithDic(const nlohmann::json& post) {
    auto info = std::make_shared<VLFamilyHomeDynamicInfo>();
    info->readCommon(post);
    info->uname = ModelReader::decoded(post, "uname");
    info->upic = ModelReader::decoded(post, "pic");
    info->fmrole = ModelReader::integer(post, "fmrole");
    info->fid = ModelReader::integer(post, "fid");
    return info;
}

std::string VLFamilyHomeDynamicInfo::thumbnailName(const std::string& picture) {
    size_t dot = picture.rfind('.');
    if (dot == std::string::npos)
        return picture;
    // With "a.b.jpg" the last dot is at index 3, which gives "a.b_s.jpg". A text without a dot is
    // returned unchanged above.
    return picture.substr(0, dot) + "_s" + picture.substr(dot);
}

void VLFamilyHomeDynamicInfo::readCommon(const nlohmann::json& post) {
    isStarInZuvo = false;
    uid = ModelReader::integer(post, "uid");
    // type must be set before readContent runs, since its switch works on this field and not on
    // the reply.
    type = ModelReader::integer(post, "type");
    readContent(post);
    istop = ModelReader::integer(post, "istop") == 1;
    commentCount = ModelReader::integer(post, "commentcnt");
    tm = ModelReader::integer(post, "tm");
}

void VLFamilyHomeDynamicInfo::readContent(const nlohmann::json& post) {
    const nlohmann::json& body = ModelReader::dictionary(post, "content");
    switch (type) {
    case 1:
        wid = ModelReader::integer(body, "wid");
        wname = ModelReader::decoded(body, "wname");
        wpic = ModelReader::decoded(body, "wpic");
        content = ModelReader::decoded(body, "wintro");
        // The video flag sits beside "content", not inside it.
        ismv = ModelReader::boolean(post, "ismv");
        break;
    case 2:
        level = ModelReader::integer(body, "level");
        nick = ModelReader::decoded(body, "nick");
        break;
    case 3:
        // A post of this type carries nothing else from the body; the flag, cleared at the start
        // of readCommon, is its only mark.
        isStarInZuvo = true;
        break;
    case 4:
        actStatus = ModelReader::integer(body, "actstatus");
        break;
    case 5:
        // The field content has two sources: the introduction of a shared work for type 1, and the
        // post's own text here.
        content = ModelReader::decoded(body, "txt");
        readPictures(ModelReader::list(body, "pic"));
        break;
    default:
        break;
    }
}

// imageArray ends up with thumbnail addresses, not the full pictures. The "_s" goes into the
// address while it is still escaped, and decoding follows. Since entries can be skipped, an index
// in imageArray need not match the index in the reply.
void VLFamilyHomeDynamicInfo::readPictures(const nlohmann::json& pictures) {
    imageArray.clear();
    for (const nlohmann::json& picture : pictures) {
        if (!picture.is_string())
            continue;
        // An address whose escapes are broken cannot be shown; it is left out.
        if (auto decoded = ModelReader::decode(thumbnailName(picture.get<std::string>())))
            imageArray.push_back(std::move(*decoded));
    }
}
