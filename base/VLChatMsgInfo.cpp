/*
 * Turns the parsed dictionaries of a live room into message records and works out which kind of
 * event each one tells. Each factory makes an empty record and fills in the fields its dictionary
 * carries; what is not read stays empty or 0. The kind comes either from the record's own reading
 * or from the separate parse functions, which judge an element without building a record. All
 * texts of a record share one buffer cut up by a table of end offsets, so every text change goes
 * through setText, which keeps the two in step.
 */
#include "base/VLChatMsgInfo.h"

#include "base/model/ModelReader.h"
#include "platform/foundation/ArenaAllocator.h"

#include <string>

namespace {

using Json = nlohmann::json;

std::string textOf(const Json& dict, const char* key) {
    return ModelReader::text(dict, key).value_or("");
}

// Ids that arrive as numbers are kept as the decimal text of their 64-bit value.
std::string idOf(const Json& dict, const char* key) {
    // A missing number reads as 0, so a missing id becomes the text "0" here, while setTextFrom
    // leaves it empty.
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

// allocate_shared puts the record and its reference counts into a single arena allocation.
std::shared_ptr<VLChatMsgInfo> VLChatMsgInfo::make() {
    return std::allocate_shared<VLChatMsgInfo>(platform::ArenaAllocator<VLChatMsgInfo>());
}

std::shared_ptr<VLChatMsgInfo> VLChatMsgInfo::initWithDict(const Json& dict) {
    return initWithDict(dict, ModelReader::integer(respOf(dict), "t"));
}

// The caller's type decides how the element is read, whatever its own "t" says. For a type other
// than 0, 1 and 2 only the channel is set and the kind stays VLChatMsgKindUnknown.
std::shared_ptr<VLChatMsgInfo> VLChatMsgInfo::initWithDict(const Json& dict, int64_t type) {
    auto info = make();
    info->setTextFrom(Text::Channel, respOf(dict), "c");
    if (type == 1 || type == 2)
        info->readChatLine(dict, type);
    else if (type == 0)
        info->readSystemCommand(cdataOf(dict));
    return info;
}

void VLChatMsgInfo::readChatLine(const Json& dict, int64_t type) {
    const Json& resp = respOf(dict);
    setTextFrom(Text::Fchatid, resp, "f");
    setTextFrom(Text::FnickName, resp, "n");
    // The message is read in place: only its parts are kept.
    std::string copied;
    // A message that is not a string is converted into copied, which is declared outside the
    // branch because the view below may point into it.
    const Json* value = ModelReader::find(dict, "msg");
    if (!value || !value->is_string())
        copied = textOf(dict, "msg");
    const std::string_view message = value && value->is_string() ? value->get_ref<const std::string&>() : copied;
    const size_t bar = message.find('|');
    // A private message is kept whole even when it contains "|"; a public one without any "|" is
    // treated the same way.
    if (type == 2 || bar == std::string_view::npos) {
        setText(Text::ChatContent, message);
        m_type = VLChatMsgKindPrivate;
        return;
    }
    const std::string_view prefix = message.substr(0, bar);
    if (prefix == "#") {
        setText(Text::ChatContent, message.substr(bar + 1));
        m_type = VLChatMsgKindPublicToAll;
        return;
    }
    // "uid_nickname|text"; a prefix without "_" names only the addressee's uid.
    m_type = VLChatMsgKindPublicToOne;
    // "12_Tom_X|hi|there" gives uid "12", nickname "Tom_X" and content "hi|there": only the first
    // "|" and the first "_" before it divide the message.
    const size_t underscore = prefix.find('_');
    // Without an underscore the count is npos, and substr takes the whole prefix.
    setText(Text::Uid, prefix.substr(0, underscore));
    if (underscore != std::string_view::npos)
        setText(Text::NickName, prefix.substr(underscore + 1));
    setText(Text::ChatContent, message.substr(bar + 1));
}

void VLChatMsgInfo::readSystemCommand(const Json& cdata) {
    // The record's own reading ignores the command's "type": notifyop and notifyrole give 0 here.
    m_type = parseTypeWithCommand(textOf(cdata, "cmd"), -1);
    // Only these three kinds carry fields that are kept; for the others the record holds just its
    // kind and channel.
    if (m_type == VLChatMsgKindEnter) {
        setTextFrom(Text::Uid, cdata, "id");
        setTextFrom(Text::NickName, cdata, "nickname");
        setTextFrom(Text::Chatid, cdata, "chatid");
        m_hotlevel = ModelReader::integer(cdata, "hotlevel");
        m_richlevel = ModelReader::integer(cdata, "richlevel");
        setTextFrom(Text::Photo, cdata, "photo");
        m_role = ModelReader::integer(cdata, "role");
    } else if (m_type == VLChatMsgKindExit) {
        setTextFrom(Text::Uid, cdata, "id");
    } else if (m_type == VLChatMsgKindMicOff) {
        setTextFrom(Text::FUid, cdata, "fid");
        setTextFrom(Text::Uid, cdata, "tid");
    }
}

// Describes a person rather than an event, so the kind stays VLChatMsgKindUnknown.
std::shared_ptr<VLChatMsgInfo> VLChatMsgInfo::initWithUserDict(const Json& dict) {
    auto info = make();
    info->setTextFrom(Text::Photo, dict, "photo");
    info->setTextFrom(Text::NickName, dict, "nickname");
    info->setText(Text::Uid, idOf(dict, "uid"));
    info->m_hotlevel = ModelReader::integer(dict, "hotlevel");
    info->m_richlevel = ModelReader::integer(dict, "richlevel");
    info->setTextFrom(Text::Chatid, dict, "chatid");
    info->m_role = ModelReader::integer(dict, "role");
    return info;
}

std::shared_ptr<VLChatMsgInfo> VLChatMsgInfo::initWithMicDict(const Json& cdata) {
    auto info = make();
    info->readOperation(cdata);
    info->setTextFrom(Text::Photo, cdata, "tphoto");
    info->setTextFrom(Text::ChatContent, cdata, "songname");
    const int64_t operation = ModelReader::integer(cdata, "type");
    // Operations 1 to 4 map onto kinds 15 to 18 by offset, for example 3 to 15 + 3 - 1 = 17, so
    // those four enumerators must stay consecutive and in this order. Other operations leave the
    // kind unknown.
    if (operation >= 1 && operation <= 4)
        info->m_type = VLChatMsgKindMicQueued + operation - 1;
    return info;
}

// Reads the two sides of an action: the "f" keys fill the F fields and the "t" keys the plain uid
// and nickname.
void VLChatMsgInfo::readOperation(const Json& cdata) {
    setText(Text::FUid, idOf(cdata, "fid"));
    setTextFrom(Text::FnickName, cdata, "fnickname");
    setText(Text::Uid, idOf(cdata, "tid"));
    setTextFrom(Text::NickName, cdata, "tnickname");
}

std::shared_ptr<VLChatMsgInfo> VLChatMsgInfo::initWithOpDict(const Json& cdata) {
    auto info = make();
    info->readOperation(cdata);
    // Another operation leaves the kind at VLChatMsgKindUnknown.
    const int64_t operation = ModelReader::integer(cdata, "type");
    if (operation == 2)
        info->m_type = VLChatMsgKindMute;
    else if (operation == 3)
        info->m_type = VLChatMsgKindUnmute;
    return info;
}

std::shared_ptr<VLChatMsgInfo> VLChatMsgInfo::initWithRoleDict(const Json& cdata) {
    auto info = make();
    info->readOperation(cdata);
    // The number only picks the kind, with the same values as in parseTypeWithCommand; the
    // record's own role stays 0.
    const int64_t role = ModelReader::integer(cdata, "role");
    if (role == 0)
        info->m_type = VLChatMsgKindRemoveAdmin;
    else if (role == 40)
        info->m_type = VLChatMsgKindAddAdmin;
    return info;
}

std::shared_ptr<VLChatMsgInfo> VLChatMsgInfo::initWithGiftDict(const Json& cdata) {
    auto info = make();
    info->setText(Text::FUid, idOf(cdata, "fid"));
    info->setText(Text::Uid, idOf(cdata, "tid"));
    info->m_gid = ModelReader::integer(cdata, "gid");
    info->m_gcnt = ModelReader::integer(cdata, "cnt");
    info->m_type = VLChatMsgKindGift;
    return info;
}

// Fills the totals but sets no kind.
std::shared_ptr<VLChatMsgInfo> VLChatMsgInfo::initWithTotalGiftDict(const Json& cdata) {
    auto info = make();
    info->setText(Text::Uid, idOf(cdata, "uid"));
    info->m_gfreecnt = ModelReader::integer(cdata, "freecnt");
    info->m_gnoFreecnt = ModelReader::integer(cdata, "nofreecnt");
    info->m_totalbi = ModelReader::integer(cdata, "totalbi");
    return info;
}

// What type means depends on the command: a role for notifyrole, an operation for notifyop, and
// nothing for the rest. An unlisted command gives VLChatMsgKindUnknown; parseTypeWithDict handles
// some further commands itself before using this result.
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
    // The same id as kSystemChatId, compared here as a number.
    const bool fromSystem = ModelReader::integer(resp, "f") == 899999991;
    const Json& cdata = cdataOf(dict);
    const std::string command = textOf(cdata, "cmd");
    // A missing "type" reads as 0.
    const int64_t commandKind = parseTypeWithCommand(command, ModelReader::integer(cdata, "type"));
    // Tested before the other cases because "notifymicon" means something else here:
    // VLChatMsgKindPublishNow, while with t == 0 it is VLChatMsgKindNewSinger.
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
    // Looks at the first character only, not at the whole prefix up to "|" as readChatLine does.
    if (t == 1)
        return startsWithHash(dict, "msg") ? VLChatMsgKindPublicToAll : VLChatMsgKindPublicToOne;
    // Whatever matched no case above is judged by its command alone, so an element without a known
    // command is unknown.
    return commandKind;
}

// Role and kind are left as they are, and a null other changes nothing. Passing the record itself
// works too, since setText copies views into its own buffer.
void VLChatMsgInfo::copyUserInfo(const VLChatMsgInfo* other) {
    if (!other)
        return;
    setUid(other->uid());
    setNickName(other->nickName());
    m_hotlevel = other->m_hotlevel;
    m_richlevel = other->m_richlevel;
    setPhoto(other->photo());
    setChatid(other->chatid());
}

// Role 40, rich level 3 and hot level 15 give 1600000 + 600 + 15 = 1600615. The order is strict
// only while both levels stay in 0 to 199: their largest share, 199 * 200 + 199 = 39999, is then
// just below one step of role.
int64_t VLChatMsgInfo::weight() const {
    return m_role * 40000 + m_richlevel * 200 + m_hotlevel;
}

// The uid is kept as text and has to be read as a number first. 600000000 itself still counts as
// registered.
bool VLChatMsgInfo::isAnonyUser() const {
    return ModelReader::integerOf(Json(uid())) > kLastRegisteredUid;
}

std::string_view VLChatMsgInfo::text(Text which) const {
    // A text starts where the one before it ends. With channel "5" and fUid "12" the ends are 1
    // and 3, so fUid is the two characters from 1. A text never set repeats the end before it and
    // reads as empty.
    const size_t index = static_cast<size_t>(which);
    const size_t start = index == 0 ? 0 : m_textEnds[index - 1];
    return std::string_view(m_texts).substr(start, m_textEnds[index] - start);
}

void VLChatMsgInfo::setText(Text which, std::string_view value) {
    // A view into this record's own texts is copied first: the splice below moves them.
    if (!m_texts.empty() && value.data() >= m_texts.data() && value.data() < m_texts.data() + m_texts.size()) {
        const std::string copy(value);
        // The copy lies outside m_texts, so this call goes past the check and recurses only once.
        setText(which, copy);
        return;
    }
    const size_t index = static_cast<size_t>(which);
    const size_t start = index == 0 ? 0 : m_textEnds[index - 1];
    const size_t oldLength = m_textEnds[index] - start;
    // With "5", "12" and "Tom" stored as the first three texts, setting the second to "1234"
    // replaces two characters at 1 and shifts by 2: the ends 1, 3, 6 become 1, 5, 8.
    m_texts.replace(start, oldLength, value);
    const auto shift = static_cast<uint32_t>(value.size() - oldLength);
    // Starts at the changed text itself, as its own end moves along with all later ones.
    for (size_t later = index; later < m_textEnds.size(); ++later)
        m_textEnds[later] += shift; // unsigned: a shorter text wraps back exactly
}

// A string is passed on in place, without a temporary copy; another value goes through textOf. A
// key that yields no text clears the field rather than keeping its old value.
void VLChatMsgInfo::setTextFrom(Text which, const Json& dict, const char* key) {
    const Json* value = ModelReader::find(dict, key);
    if (value && value->is_string())
        setText(which, value->get_ref<const std::string&>());
    else
        setText(which, textOf(dict, key));
}
