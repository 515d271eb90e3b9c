#include "ui/messages/VLSessionManager.h"

#include "app/VLShellNotifications.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MessageDBManager.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Readings.h"
#include "platform/ui/UIApplication.h"

#include <algorithm>

const std::shared_ptr<VLSessionManager>& VLSessionManager::defaultManager() {
    static const auto manager = std::make_shared<VLSessionManager>(DBManagerFactory::getMessageDBManager());
    return manager;
}

VLSessionManager::VLSessionManager(std::shared_ptr<MessageDBManager> store) : m_store(std::move(store)) {
    initSessionArray();
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, UIApplicationDidEnterBackgroundNotification,
                       [this](const NSNotification&) { saveMysongToDB(); });
    center.addObserver(this, VLShellNotifications::kLoginStateChanged,
                       [this](const NSNotification&) { loginStateChanged(); });
}

VLSessionManager::~VLSessionManager() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void VLSessionManager::setSessionArray(std::shared_ptr<SessionList> sessions) {
    m_sessionArray = sessions ? std::move(sessions) : std::make_shared<SessionList>();
}

void VLSessionManager::initSessionArray() {
    // Binds the store to the user logged in now, so the rebuild never reads
    // the tables of the user before.
    m_store->createTables();
    *m_sessionArray = m_store->getChatSession().value_or(SessionList{});
    const SessionList loaded = *m_sessionArray;
    for (const auto& session : loaded) {
        const std::string id = session->sessionID.value_or("");
        if (!platform::Readings::boolValue(id))
            continue;
        auto last = m_store->getLastMessage(id);
        if (last && last->content && last->dateTime) {
            session->lastMessage = last->content;
            session->lastDate = last->dateTime;
        } else {
            std::erase(*m_sessionArray, session);
        }
    }
    updateSessionArray();
}

void VLSessionManager::updateSessionArray() {
    std::stable_sort(m_sessionArray->begin(), m_sessionArray->end(), [](const auto& a, const auto& b) {
        return a->lastDate.value_or(0) > b->lastDate.value_or(0);
    });
}

void VLSessionManager::addSession(const std::shared_ptr<SessionInfo>& session) {
    if (!session || isExistSession(session->sessionID.value_or("")))
        return;
    m_sessionArray->push_back(session);
}

std::shared_ptr<SessionInfo> VLSessionManager::getSession(const std::string& sessionID) const {
    for (const auto& session : *m_sessionArray)
        if (session->sessionID == sessionID)
            return session;
    return nullptr;
}

bool VLSessionManager::isExistSession(const std::string& sessionID) const {
    return getSession(sessionID) != nullptr;
}

void VLSessionManager::deleteSession(const std::string& sessionID) {
    auto found = std::find_if(m_sessionArray->begin(), m_sessionArray->end(),
                              [&](const auto& session) { return session->sessionID == sessionID; });
    if (found != m_sessionArray->end())
        m_sessionArray->erase(found);
}

void VLSessionManager::deleteAllSession() {
    m_sessionArray->clear();
    m_store->clearChatMessageTable();
}

void VLSessionManager::setUnreadCount(const std::string& sessionID, int64_t count) {
    auto session = getSession(sessionID);
    if (session && count == 0)
        session->unreadCount = 0;
    saveMysongToDB();
    if (session)
        session->unreadCount += count;
    NSNotificationCenter::defaultCenter().postNotificationName(
        VLShellNotifications::kMessageUnreadCountChanged);
}

void VLSessionManager::updateLastMessage(const std::string& sessionID,
                                         const std::optional<std::string>& content,
                                         std::optional<double> date) {
    if (auto session = getSession(sessionID)) {
        session->lastMessage = content;
        session->lastDate = date;
    }
}

void VLSessionManager::saveMysongToDB() {
    m_store->setChatSession(*m_sessionArray);
}

void VLSessionManager::loginStateChanged() {
    initSessionArray();
}
