#include "ui/messages/VLOtherMessageManager.h"

#include "app/VLShellNotifications.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MessageDBManager.h"
#include "base/model/ModelReader.h"
#include "http/VLHTTPFactory.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "ui/messages/VLChatManager.h"

namespace {

// The totals are ints over the counters' low 32 bits, as the badges read them.
int32_t low32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

void postCountChanged() {
    NSNotificationCenter::defaultCenter().postNotificationName(
        VLShellNotifications::kMessageUnreadCountChanged);
}

} // namespace

const std::shared_ptr<VLOtherMessageManager>& VLOtherMessageManager::defaultManager() {
    static const auto manager = std::make_shared<VLOtherMessageManager>(
        VLChatManager::defaultManager(), DBManagerFactory::getMessageDBManager());
    return manager;
}

VLOtherMessageManager::VLOtherMessageManager(std::shared_ptr<VLChatManager> chat,
                                             std::shared_ptr<MessageDBManager> store)
    : m_chat(std::move(chat)), m_store(std::move(store)) {}

void VLOtherMessageManager::updateMessageNotice(std::function<void(const NSErrorPtr& error)> completion) {
    std::weak_ptr<VLOtherMessageManager> weak = weak_from_this();
    VLHTTPFactory::defaultChatModel().fetchMessageNotice(
        [weak, completion](const std::optional<nlohmann::json>& reply) {
            auto self = weak.lock();
            if (!self)
                return;
            self->takeCounts(reply.value_or(nlohmann::json()));
            if (completion)
                completion(std::nullopt);
            postCountChanged();
        },
        [completion](const NSErrorPtr& error) {
            if (completion)
                completion(error);
        });
}

void VLOtherMessageManager::takeCounts(const nlohmann::json& reply) {
    // The level-up counter has no key in the reply: it keeps its value.
    m_foucusCnt = ModelReader::integer(reply, "focusCnt");
    m_commentCnt = ModelReader::integer(reply, "commentCnt");
    m_giftCnt = ModelReader::integer(reply, "giftCnt");
    m_shareCnt = ModelReader::integer(reply, "shareCnt");
    m_sysNoticeCnt = ModelReader::integer(reply, "mergeCnt");
    m_familyCnt = ModelReader::integer(reply, "familyCnt");
}

long VLOtherMessageManager::getTotalNoticeCount() {
    int64_t total = int64_t{getNotiNoticeCount()} + low32(m_familyCnt) + m_chat->getUnreadChatMessageCount();
    return low32(total);
}

int32_t VLOtherMessageManager::getNotiNoticeCount() const {
    int64_t total = int64_t{low32(m_foucusCnt)} + low32(m_commentCnt) + low32(m_giftCnt) + low32(m_shareCnt) +
                    low32(m_levelUpCnt) + low32(m_sysNoticeCnt);
    return low32(total);
}

int64_t* VLOtherMessageManager::counter(int32_t kind) {
    switch (kind) {
    case VLOtherMessageKindFollow:
        return &m_foucusCnt;
    case VLOtherMessageKindComment:
        return &m_commentCnt;
    case VLOtherMessageKindGift:
        return &m_giftCnt;
    case VLOtherMessageKindShare:
        return &m_shareCnt;
    case VLOtherMessageKindLevelUp:
        return &m_levelUpCnt;
    case VLOtherMessageKindFamily:
        return &m_familyCnt;
    case VLOtherMessageKindSystem:
        return &m_sysNoticeCnt;
    default:
        return nullptr;
    }
}

int32_t VLOtherMessageManager::getUnreadCount(int32_t kind) const {
    const int64_t* count = const_cast<VLOtherMessageManager*>(this)->counter(kind);
    return count ? low32(*count) : 0;
}

void VLOtherMessageManager::clearUnreadCount(int32_t kind) {
    if (int64_t* count = counter(kind))
        *count = 0;
    postCountChanged();
}

void VLOtherMessageManager::fetchOtheMessageList(int32_t kind, ListCompletion completion) {
    std::weak_ptr<VLOtherMessageManager> weak = weak_from_this();
    VLHTTPFactory::defaultChatModel().fetchOtheMessageWithType(
        kind,
        [weak, kind, completion](const std::optional<nlohmann::json>& reply) {
            auto self = weak.lock();
            if (!self)
                return;
            auto list = self->takeList(kind, reply.value_or(nlohmann::json()));
            if (completion)
                completion(list, std::nullopt);
        },
        [completion](const NSErrorPtr& error) {
            if (completion)
                completion(std::nullopt, error);
        });
}

std::vector<std::shared_ptr<MessageInfo>> VLOtherMessageManager::takeList(int32_t kind,
                                                                          const nlohmann::json& reply) {
    auto list = ModelReader::mapObjects(ModelReader::list(reply, "list"), [kind](const nlohmann::json& item) {
        auto notice = MessageInfo::initWithDictionary(item);
        notice->messageType = kind;
        return notice;
    });
    // The store itself leaves out a family's pending-applications notice.
    for (const auto& notice : list)
        m_store->addOtherMessage(*notice);
    return list;
}

std::vector<std::shared_ptr<MessageInfo>> VLOtherMessageManager::getOtheMessageFromDB(int32_t kind) {
    return m_store->getOtherMMessageWithType(kind).value_or(std::vector<std::shared_ptr<MessageInfo>>{});
}

bool VLOtherMessageManager::clearOtheMessage(int32_t kind) {
    return m_store->clearOtherMessageWithType(kind);
}
