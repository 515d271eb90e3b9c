/*
 * Keeps the room search history in memory, newest first and at most kMaxCount long, and mirrors it
 * to the list database. It is loaded once on construction. Adding, deleting and clearing each
 * write the whole list back at once, and so does the app's move to the background.
 */
#include "ui/live/MySearchRoomListManager.h"

#include "base/db/CacheManagerFactory.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MyListDBManager.h"
#include "base/model/ListInfo.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIApplication.h"

#include <algorithm>

const std::shared_ptr<MySearchRoomListManager>& MySearchRoomListManager::defaultManager() {
    static const auto manager =
        std::make_shared<MySearchRoomListManager>(DBManagerFactory::getMyListDBManager());
    return manager;
}

void MySearchRoomListManager::installInCacheManagerFactory() {
    // The manager is created when the provider is first called, not when it is installed.
    CacheManagerFactory::setSearchRoomListManagerProvider([] { return defaultManager(); });
}

MySearchRoomListManager::MySearchRoomListManager(std::shared_ptr<MyListDBManager> lists)
    : m_lists(std::move(lists)) {
    load();
    NSNotificationCenter::defaultCenter().addObserver(this, UIApplicationDidEnterBackgroundNotification,
                                                      [this](const NSNotification&) { saveMysongToDB(); });
}

MySearchRoomListManager::~MySearchRoomListManager() {
    // The notification block holds a bare this, so it must be gone before the object is.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void MySearchRoomListManager::load() {
    m_searchArray.clear();
    for (const auto& item : m_lists->getSearchRoomList())
        if (item)
            m_searchArray.push_back(item->name.value_or(""));
    // Stored order is kept, so the cut drops the oldest entries.
    if (m_searchArray.size() > kMaxCount)
        m_searchArray.resize(kMaxCount);
}

void MySearchRoomListManager::reloadForTesting() {
    load();
}

void MySearchRoomListManager::addSearchText(const std::string& text) {
    // A repeated text moves to the front: adding c to a, b, c gives c, a, b. Removing it first
    // keeps a repeat from pushing another entry out of a full list.
    auto found = std::find(m_searchArray.begin(), m_searchArray.end(), text);
    if (found != m_searchArray.end())
        m_searchArray.erase(found);
    m_searchArray.insert(m_searchArray.begin(), text);
    if (m_searchArray.size() > kMaxCount)
        m_searchArray.pop_back();
    saveMysongToDB();
}

void MySearchRoomListManager::deleteSearchText(const std::string& text) {
    std::erase(m_searchArray, text);
    saveMysongToDB();
}

void MySearchRoomListManager::removeAllSearchText() {
    m_searchArray.clear();
    saveMysongToDB();
}

void MySearchRoomListManager::saveMysongToDB() {
    std::vector<std::shared_ptr<ListInfo>> items;
    for (const auto& text : m_searchArray) {
        auto item = std::make_shared<ListInfo>();
        item->name = text;
        items.push_back(item);
    }
    m_lists->setSearchRoomList(items);
}
