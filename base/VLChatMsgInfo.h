#pragma once

#include <cstdint>
#include <string>

// One message of a live room's chat socket. Here only the sender's details
// that a microphone-queue entry copies; the live rooms fill in the rest.
class VLChatMsgInfo {
public:
    // The kind of line or event (VLChatMsgKind); 0 when unknown.
    int64_t type() const { return m_type; }
    void setType(int64_t type) { m_type = type; }
    // The chat text, the queued song's name or the room notice.
    const std::string& chatContent() const { return m_chatContent; }
    void setChatContent(std::string content) { m_chatContent = std::move(content); }
    const std::string& nickName() const { return m_nickName; }
    void setNickName(std::string nickName) { m_nickName = std::move(nickName); }
    const std::string& photo() const { return m_photo; }
    void setPhoto(std::string photo) { m_photo = std::move(photo); }
    const std::string& chatid() const { return m_chatid; }
    void setChatid(std::string chatid) { m_chatid = std::move(chatid); }
    int64_t role() const { return m_role; }
    void setRole(int64_t role) { m_role = role; }

private:
    int64_t m_type = 0;
    std::string m_chatContent;
    std::string m_nickName;
    std::string m_photo;
    std::string m_chatid;
    int64_t m_role = 0;
};
