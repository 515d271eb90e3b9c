#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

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
// them (URL-encoded); whoever shows them decodes them.
//
// An element dictionary is what VLXMLParser's whole-document mode makes of a
// resp element: "resp" with its attributes, "result", "msg" for chat text and
// "CDATA" for the key=value lines of a system command.
class VLChatMsgInfo {
public:
    static constexpr const char* kSystemChatId = "899999991";
    // Users above this id are guests who never logged in.
    static constexpr int64_t kLastRegisteredUid = 600000000;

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
    const std::string& channel() const { return m_channel; }
    void setChannel(std::string channel) { m_channel = std::move(channel); }
    const std::string& fUid() const { return m_fUid; }
    void setFUid(std::string uid) { m_fUid = std::move(uid); }
    const std::string& fnickName() const { return m_fnickName; }
    void setFnickName(std::string nickName) { m_fnickName = std::move(nickName); }
    const std::string& fphoto() const { return m_fphoto; }
    void setFphoto(std::string photo) { m_fphoto = std::move(photo); }
    const std::string& fchatid() const { return m_fchatid; }
    void setFchatid(std::string chatid) { m_fchatid = std::move(chatid); }
    const std::string& uid() const { return m_uid; }
    void setUid(std::string uid) { m_uid = std::move(uid); }
    const std::string& nickName() const { return m_nickName; }
    void setNickName(std::string nickName) { m_nickName = std::move(nickName); }
    const std::string& chatid() const { return m_chatid; }
    void setChatid(std::string chatid) { m_chatid = std::move(chatid); }
    int64_t hotlevel() const { return m_hotlevel; }
    void setHotlevel(int64_t level) { m_hotlevel = level; }
    int64_t richlevel() const { return m_richlevel; }
    void setRichlevel(int64_t level) { m_richlevel = level; }
    const std::string& photo() const { return m_photo; }
    void setPhoto(std::string photo) { m_photo = std::move(photo); }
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
    const std::string& chatContent() const { return m_chatContent; }
    void setChatContent(std::string content) { m_chatContent = std::move(content); }
    bool hasAlreadyPayattion() const { return m_hasAlreadyPayattion; }
    void setHasAlreadyPayattion(bool on) { m_hasAlreadyPayattion = on; }
    bool hasMuted() const { return m_hasMuted; }
    void setHasMuted(bool on) { m_hasMuted = on; }

private:
    void readChatLine(const nlohmann::json& dict, int64_t type);
    void readSystemCommand(const nlohmann::json& cdata);
    void readOperation(const nlohmann::json& cdata);

    int64_t m_type = 0;
    std::string m_channel;
    std::string m_fUid;
    std::string m_fnickName;
    std::string m_fphoto;
    std::string m_fchatid;
    std::string m_uid;
    std::string m_nickName;
    std::string m_chatid;
    int64_t m_hotlevel = 0;
    int64_t m_richlevel = 0;
    std::string m_photo;
    int64_t m_role = 0;
    int64_t m_gid = 0;
    int64_t m_gcnt = 0;
    int64_t m_gfreecnt = 0;
    int64_t m_gnoFreecnt = 0;
    int64_t m_totalbi = 0;
    std::string m_chatContent;
    bool m_hasAlreadyPayattion = false;
    bool m_hasMuted = false;
};
