#pragma once

#include "app/neighbours/IVLOtherMessageManager.h"
#include "base/model/MessageInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MessageDBManager;
class VLChatManager;

// The counters of new notices by kind, fetched when the side menu opens, and
// each kind's notice list, every fetched notice kept in the user's notice
// table. The counters live in memory only, for whoever is logged in. Their
// totals draw the badges of the side menu, the base screens and the messages
// screen.
class VLOtherMessageManager : public IVLOtherMessageManager,
                              public std::enable_shared_from_this<VLOtherMessageManager> {
public:
    using ListCompletion = std::function<void(
        const std::optional<std::vector<std::shared_ptr<MessageInfo>>>& list, const NSErrorPtr& error)>;

    static const std::shared_ptr<VLOtherMessageManager>& defaultManager();

    VLOtherMessageManager(std::shared_ptr<VLChatManager> chat, std::shared_ptr<MessageDBManager> store);

    // Every counter but the level-up one from the count reply; posts
    // "vlNotificationMessageUnreadCountChanged" when they arrived.
    void updateMessageNotice(std::function<void(const NSErrorPtr& error)> completion) override;
    // The seven counters and the unread private messages.
    long getTotalNoticeCount() override;
    // The counters without the family one and without private messages.
    int32_t getNotiNoticeCount() const;
    // The counter of a kind; 0 for a kind without one.
    int32_t getUnreadCount(int32_t kind) const;
    // Zeroes the kind's counter (if it has one) and posts the change.
    void clearUnreadCount(int32_t kind);
    // One kind's new notices, each stored as it comes.
    void fetchOtheMessageList(int32_t kind, ListCompletion completion);
    std::vector<std::shared_ptr<MessageInfo>> getOtheMessageFromDB(int32_t kind);
    bool clearOtheMessage(int32_t kind);
    // The readers of the two replies, which the fetches above call: the
    // counters of the count reply, and a kind's list reply stored and returned.
    void takeCounts(const nlohmann::json& reply);
    std::vector<std::shared_ptr<MessageInfo>> takeList(int32_t kind, const nlohmann::json& reply);

    int64_t foucusCnt() const { return m_foucusCnt; }
    void setFoucusCnt(int64_t count) { m_foucusCnt = count; }
    int64_t commentCnt() const { return m_commentCnt; }
    void setCommentCnt(int64_t count) { m_commentCnt = count; }
    int64_t giftCnt() const { return m_giftCnt; }
    void setGiftCnt(int64_t count) { m_giftCnt = count; }
    int64_t shareCnt() const { return m_shareCnt; }
    void setShareCnt(int64_t count) { m_shareCnt = count; }
    int64_t levelUpCnt() const { return m_levelUpCnt; }
    void setLevelUpCnt(int64_t count) { m_levelUpCnt = count; }
    int64_t sysNoticeCnt() const { return m_sysNoticeCnt; }
    void setSysNoticeCnt(int64_t count) { m_sysNoticeCnt = count; }
    int64_t familyCnt() const { return m_familyCnt; }
    void setFamilyCnt(int64_t count) { m_familyCnt = count; }

private:
    // The counter of a kind, or null for a kind without one.
    int64_t* counter(int32_t kind);

    std::shared_ptr<VLChatManager> m_chat;
    std::shared_ptr<MessageDBManager> m_store;
    int64_t m_foucusCnt = 0;
    int64_t m_commentCnt = 0;
    int64_t m_giftCnt = 0;
    int64_t m_shareCnt = 0;
    int64_t m_levelUpCnt = 0;
    int64_t m_sysNoticeCnt = 0;
    int64_t m_familyCnt = 0;
};
