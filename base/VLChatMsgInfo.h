#pragma once

#include "platform/foundation/ArenaAllocator.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// What a line of a live room tells; the record's type.
enum VLChatMsgKind : int64_t {
    VLChatMsgKindUnknown = 0,
    VLChatMsgKindEnter = 1,
    VLChatMsgKindExit = 2,
    VLChatMsgKindPublicToAll = 3,
    VLChatMsgKindPublicToOne = 4,
    VLChatMsgKindPrivate = 5,
    VLChatMsgKindKickOut = 6,
    VLChatMsgKindMute = 7,
    VLChatMsgKindUnmute = 8,
    VLChatMsgKindAddAdmin = 9,
    VLChatMsgKindRemoveAdmin = 10,
    VLChatMsgKindMicListChanged = 11,
    VLChatMsgKindUpMicOn = 12,
    VLChatMsgKindMicOff = 13,
    VLChatMsgKindMicQueued = 15,
    VLChatMsgKindMicCancelled = 16,
    VLChatMsgKindMicToFront = 17,
    VLChatMsgKindMicFinished = 18,
    VLChatMsgKindPublishNow = 19,
    VLChatMsgKindNewSinger = 20,
    VLChatMsgKindRoomInfo = 21,
    VLChatMsgKindGift = 22,
    VLChatMsgKindTotalGift = 23,
    VLChatMsgKindRoomNotice = 24,
    VLChatMsgKindLastMicTime = 25,
};

// The live room's one message record: a chat or notice line, a member of the
// audience and the user a card shows. Texts are kept as the service sent
// them (URL-encoded); whoever shows them decodes them. A text's view lasts
// until the record is changed.
//
// An element dictionary is what VLXMLParser's whole-document mode makes of a
// resp element: "resp" with its attributes, "result", "msg" for chat text and
// "CDATA" for the key=value lines of a system command.
class VLChatMsgInfo {
public:
    static constexpr const char* kSystemChatId = "899999991";
    // Users above this id are guests who never logged in.
    static constexpr int64_t kLastRegisteredUid = 600000000;

    // An empty record. A room keeps a record for every line of its session, so records and their
    // texts come from the shared block arena rather than from fresh heap pages one by one.
    static std::shared_ptr<VLChatMsgInfo> make();
    static std::shared_ptr<VLChatMsgInfo> initWithDict(const nlohmann::json& dict);
    static std::shared_ptr<VLChatMsgInfo> initWithDict(const nlohmann::json& dict, int64_t type);
    // One user of the room's user list reply.
    static std::shared_ptr<VLChatMsgInfo> initWithUserDict(const nlohmann::json& dict);
    // The CDATA of "notifymiclist", "notifyop", "notifyrole", "notifygift" and "notifytotalgift".
    static std::shared_ptr<VLChatMsgInfo> initWithMicDict(const nlohmann::json& cdata);
    static std::shared_ptr<VLChatMsgInfo> initWithOpDict(const nlohmann::json& cdata);
    static std::shared_ptr<VLChatMsgInfo> initWithRoleDict(const nlohmann::json& cdata);
    static std::shared_ptr<VLChatMsgInfo> initWithGiftDict(const nlohmann::json& cdata);
    static std::shared_ptr<VLChatMsgInfo> initWithTotalGiftDict(const nlohmann::json& cdata);

    // The kind an element announces, and the kind of a system command.
    static int64_t parseTypeWithDict(const nlohmann::json& dict);
    static int64_t parseTypeWithCommand(const std::string& command, int64_t type);

    // Takes the other record's user: uid, names, levels, photo and chat id.
    void copyUserInfo(const VLChatMsgInfo* other);
    // The audience's order: role before wealth before popularity.
    int64_t weight() const;
    bool isAnonyUser() const;

    int64_t type() const { return m_type; }
    void setType(int64_t type) { m_type = type; }
    std::string_view channel() const { return text(Text::Channel); }
    void setChannel(std::string_view channel) { setText(Text::Channel, channel); }
    std::string_view fUid() const { return text(Text::FUid); }
    void setFUid(std::string_view uid) { setText(Text::FUid, uid); }
    std::string_view fnickName() const { return text(Text::FnickName); }
    void setFnickName(std::string_view nickName) { setText(Text::FnickName, nickName); }
    std::string_view fphoto() const { return text(Text::Fphoto); }
    void setFphoto(std::string_view photo) { setText(Text::Fphoto, photo); }
    std::string_view fchatid() const { return text(Text::Fchatid); }
    void setFchatid(std::string_view chatid) { setText(Text::Fchatid, chatid); }
    std::string_view uid() const { return text(Text::Uid); }
    void setUid(std::string_view uid) { setText(Text::Uid, uid); }
    std::string_view nickName() const { return text(Text::NickName); }
    void setNickName(std::string_view nickName) { setText(Text::NickName, nickName); }
    std::string_view chatid() const { return text(Text::Chatid); }
    void setChatid(std::string_view chatid) { setText(Text::Chatid, chatid); }
    int64_t hotlevel() const { return m_hotlevel; }
    void setHotlevel(int64_t level) { m_hotlevel = level; }
    int64_t richlevel() const { return m_richlevel; }
    void setRichlevel(int64_t level) { m_richlevel = level; }
    std::string_view photo() const { return text(Text::Photo); }
    void setPhoto(std::string_view photo) { setText(Text::Photo, photo); }
    int64_t role() const { return m_role; }
    void setRole(int64_t role) { m_role = role; }
    int64_t gid() const { return m_gid; }
    void setGid(int64_t gid) { m_gid = gid; }
    int64_t gcnt() const { return m_gcnt; }
    void setGcnt(int64_t count) { m_gcnt = count; }
    int64_t gfreecnt() const { return m_gfreecnt; }
    void setGfreecnt(int64_t count) { m_gfreecnt = count; }
    int64_t gnoFreecnt() const { return m_gnoFreecnt; }
    void setGnoFreecnt(int64_t count) { m_gnoFreecnt = count; }
    int64_t totalbi() const { return m_totalbi; }
    void setTotalbi(int64_t coins) { m_totalbi = coins; }
    std::string_view chatContent() const { return text(Text::ChatContent); }
    void setChatContent(std::string_view content) { setText(Text::ChatContent, content); }
    bool hasAlreadyPayattion() const { return m_hasAlreadyPayattion; }
    void setHasAlreadyPayattion(bool on) { m_hasAlreadyPayattion = on; }
    bool hasMuted() const { return m_hasMuted; }
    void setHasMuted(bool on) { m_hasMuted = on; }

private:
    void readChatLine(const nlohmann::json& dict, int64_t type);
    void readSystemCommand(const nlohmann::json& cdata);
    void readOperation(const nlohmann::json& cdata);

    // The record's texts, one after another in m_texts; each ends where m_textEnds says. A room keeps
    // thousands of records, so one buffer (often short enough to need no block of its own) takes the
    // place of ten strings. A view a getter gives lasts until a setter of the same record runs.
    enum class Text : uint8_t {
        Channel,
        FUid,
        FnickName,
        Fphoto,
        Fchatid,
        Uid,
        NickName,
        Chatid,
        Photo,
        ChatContent,
        Count,
    };
    std::string_view text(Text which) const;
    void setText(Text which, std::string_view value);
    // Sets a text from dict[key], read as every record reads a text.
    void setTextFrom(Text which, const nlohmann::json& dict, const char* key);

    std::basic_string<char, std::char_traits<char>, platform::ArenaAllocator<char>> m_texts;
    std::array<uint32_t, static_cast<size_t>(Text::Count)> m_textEnds{};
    int64_t m_type = 0;
    int64_t m_hotlevel = 0;
    int64_t m_richlevel = 0;
    int64_t m_role = 0;
    int64_t m_gid = 0;
    int64_t m_gcnt = 0;
    int64_t m_gfreecnt = 0;
    int64_t m_gnoFreecnt = 0;
    int64_t m_totalbi = 0;
    bool m_hasAlreadyPayattion = false;
    bool m_hasMuted = false;
};
