#include "base/VLChatMsgInfo.h"

#include "base/model/ModelReader.h"

#include <string>

namespace {

using Json = nlohmann::json;

std::string textOf(const Json& dict, const char* key) {
    return ModelReader::text(dict, key).value_or("");
}

// Ids that arrive as numbers are kept as the decimal text of their 64-bit value.
std::string idOf(const Json& dict, const char* key) {
    return std::to_string(ModelReader::integer(dict, key));
}

// Whether the text under key begins with "#"; a number's text never does.
bool startsWithHash(const Json& dict, const char* key) {
    const Json* value = ModelReader::find(dict, key);
    return value && value->is_string() && value->get_ref<const std::string&>().starts_with('#');
}

const Json& respOf(const Json& dict) {
    return ModelReader::dictionary(dict, "resp");
}

const Json& cdataOf(const Json& dict) {
    return ModelReader::dictionary(dict, "CDATA");
}

} // namespace

std::shared_ptr<VLChatMsgInfo> VLChatMsgInfo::initWithDict(const Json& dict) {
    return initWithDict(dict, ModelReader::integer(respOf(dict), "t"));
}

std::shared_ptr<VLChatMsgInfo> VLChatMsgInfo::initWithDict(const Json& dict, int64_t type) {
    auto info = std::make_shared<VLChatMsgInfo>();
    info->m_channel = textOf(respOf(dict), "c");
    if (type == 1 || type == 2)
        info->readChatLine(dict, type);
    else if (type == 0)
        info->readSystemCommand(cdataOf(dict));
    return info;
}

void VLChatMsgInfo::readChatLine(const Json& dict, int64_t type) {
    const Json& resp = respOf(dict);
    m_fchatid = textOf(resp, "f");
    m_fnickName = textOf(resp, "n");
    const std::string message = textOf(dict, "msg");
    const size_t bar = message.find('|');
    if (type == 2 || bar == std::string::npos) {
        m_chatContent = message;
        m_type = VLChatMsgKindPrivate;
        return;
    }
    const std::string prefix = message.substr(0, bar);
    m_chatContent = message.substr(bar + 1);
    if (prefix == "#") {
        m_type = VLChatMsgKindPublicToAll;
        return;
    }
    // "uid_nickname|text"; a prefix without "_" names only the addressee's uid.
    m_type = VLChatMsgKindPublicToOne;
    const size_t underscore = prefix.find('_');
    m_uid = prefix.substr(0, underscore);
    if (underscore != std::string::npos)
        m_nickName = prefix.substr(underscore + 1);
}

void VLChatMsgInfo::readSystemCommand(const Json& cdata) {
    // The record's own reading ignores the command's "type": notifyop and notifyrole give 0 here.
    m_type = parseTypeWithCommand(textOf(cdata, "cmd"), -1);
    if (m_type == VLChatMsgKindEnter) {
        m_uid = textOf(cdata, "id");
        m_nickName = textOf(cdata, "nickname");
        m_chatid = textOf(cdata, "chatid");
        m_hotlevel = ModelReader::integer(cdata, "hotlevel");
        m_richlevel = ModelReader::integer(cdata, "richlevel");
        m_photo = textOf(cdata, "photo");
        m_role = ModelReader::integer(cdata, "role");
    } else if (m_type == VLChatMsgKindExit) {
        m_uid = textOf(cdata, "id");
    } else if (m_type == VLChatMsgKindMicOff) {
        m_fUid = textOf(cdata, "fid");
        m_uid = textOf(cdata, "tid");
    }
}

std::shared_ptr<VLChatMsgInfo> VLChatMsgInfo::initWithUserDict(const Json& dict) {
    auto info = std::make_shared<VLChatMsgInfo>();
    info->m_photo = textOf(dict, "photo");
    info->m_nickName = textOf(dict, "nickname");
    info->m_uid = idOf(dict, "uid");
    info->m_hotlevel = ModelReader::integer(dict, "hotlevel");
    info->m_richlevel = ModelReader::integer(dict, "richlevel");
    info->m_chatid = textOf(dict, "chatid");
    info->m_role = ModelReader::integer(dict, "role");
    return info;
}

std::shared_ptr<VLChatMsgInfo> VLChatMsgInfo::initWithMicDict(const Json& cdata) {
    auto info = std::make_shared<VLChatMsgInfo>();
    info->readOperation(cdata);
    info->m_photo = textOf(cdata, "tphoto");
    info->m_chatContent = textOf(cdata, "songname");
    const int64_t operation = ModelReader::integer(cdata, "type");
    if (operation >= 1 && operation <= 4)
        info->m_type = VLChatMsgKindMicQueued + operation - 1;
    return info;
}

void VLChatMsgInfo::readOperation(const Json& cdata) {
    m_fUid = idOf(cdata, "fid");
    m_fnickName = textOf(cdata, "fnickname");
    m_uid = idOf(cdata, "tid");
    m_nickName = textOf(cdata, "tnickname");
}

std::shared_ptr<VLChatMsgInfo> VLChatMsgInfo::initWithOpDict(const Json& cdata) {
    auto info = std::make_shared<VLChatMsgInfo>();
    info->readOperation(cdata);
    const int64_t operation = ModelReader::integer(cdata, "type");
    if (operation == 2)
        info->m_type = VLChatMsgKindMute;
    else if (operation == 3)
        info->m_type = VLChatMsgKindUnmute;
    return info;
}

std::shared_ptr<VLChatMsgInfo> VLChatMsgInfo::initWithRoleDict(const Json& cdata) {
    auto info = std::make_shared<VLChatMsgInfo>();
    info->readOperation(cdata);
    const int64_t role = ModelReader::integer(cdata, "role");
    if (role == 0)
        info->m_type = VLChatMsgKindRemoveAdmin;
    else if (role == 40)
        info->m_type = VLChatMsgKindAddAdmin;
    return info;
}

std::shared_ptr<VLChatMsgInfo> VLChatMsgInfo::initWithGiftDict(const Json& cdata) {
    auto info = std::make_shared<VLChatMsgInfo>();
    info->m_fUid = idOf(cdata, "fid");
    info->m_uid = idOf(cdata, "tid");
    info->m_gid = ModelReader::integer(cdata, "gid");
    info->m_gcnt = ModelReader::integer(cdata, "cnt");
    info->m_type = VLChatMsgKindGift;
    return info;
}

std::shared_ptr<VLChatMsgInfo> VLChatMsgInfo::initWithTotalGiftDict(const Json& cdata) {
    auto info = std::make_shared<VLChatMsgInfo>();
    info->m_uid = idOf(cdata, "uid");
    info->m_gfreecnt = ModelReader::integer(cdata, "freecnt");
    info->m_gnoFreecnt = ModelReader::integer(cdata, "nofreecnt");
    info->m_totalbi = ModelReader::integer(cdata, "totalbi");
    return info;
}

int64_t VLChatMsgInfo::parseTypeWithCommand(const std::string& command, int64_t type) {
    if (command == "notifymiclist")
        return VLChatMsgKindMicListChanged;
    if (command == "notifyenter")
        return VLChatMsgKindEnter;
    if (command == "notifyexit")
        return VLChatMsgKindExit;
    if (command == "notifyupmicon")
        return VLChatMsgKindUpMicOn;
    if (command == "notifymicoff")
        return VLChatMsgKindMicOff;
    if (command == "notifyrole")
        return type == 40  ? VLChatMsgKindAddAdmin
               : type == 0 ? VLChatMsgKindRemoveAdmin
                           : VLChatMsgKindUnknown;
    if (command == "notifyroominfo")
        return VLChatMsgKindRoomInfo;
    if (command == "notifyop") {
        switch (type) {
        case 1:
            return VLChatMsgKindKickOut;
        case 2:
            return VLChatMsgKindMute;
        case 3:
            return VLChatMsgKindUnmute;
        default:
            return VLChatMsgKindUnknown;
        }
    }
    return VLChatMsgKindUnknown;
}

int64_t VLChatMsgInfo::parseTypeWithDict(const Json& dict) {
    const Json& resp = respOf(dict);
    const int64_t t = ModelReader::integer(resp, "t");
    const int64_t c = ModelReader::integer(resp, "c");
    const bool fromSystem = ModelReader::integer(resp, "f") == 899999991;
    const Json& cdata = cdataOf(dict);
    const std::string command = textOf(cdata, "cmd");
    // A missing "type" reads as 0.
    const int64_t commandKind = parseTypeWithCommand(command, ModelReader::integer(cdata, "type"));
    if (t == 2 && c == 5)
        return !fromSystem                ? VLChatMsgKindPrivate
               : command == "notifymicon" ? VLChatMsgKindPublishNow
                                          : commandKind;
    if (t == 0 && fromSystem) {
        if (command == "notifymicon")
            return VLChatMsgKindNewSinger;
        if (command == "notifygift")
            return VLChatMsgKindGift;
        if (command == "notifytotalgift")
            return VLChatMsgKindTotalGift;
        if (command == "notifylastmic")
            return VLChatMsgKindLastMicTime;
        return commandKind;
    }
    if (t == 1)
        return startsWithHash(dict, "msg") ? VLChatMsgKindPublicToAll : VLChatMsgKindPublicToOne;
    return commandKind;
}

void VLChatMsgInfo::copyUserInfo(const VLChatMsgInfo* other) {
    if (!other)
        return;
    m_uid = other->m_uid;
    m_nickName = other->m_nickName;
    m_hotlevel = other->m_hotlevel;
    m_richlevel = other->m_richlevel;
    m_photo = other->m_photo;
    m_chatid = other->m_chatid;
}

int64_t VLChatMsgInfo::weight() const {
    return m_role * 40000 + m_richlevel * 200 + m_hotlevel;
}

bool VLChatMsgInfo::isAnonyUser() const {
    return ModelReader::integerOf(Json(m_uid)) > kLastRegisteredUid;
}
