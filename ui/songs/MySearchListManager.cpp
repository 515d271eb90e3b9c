#include "ui/songs/MySearchListManager.h"

#include "base/db/CacheManagerFactory.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MyListDBManager.h"
#include "base/model/ListInfo.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIApplication.h"

#include <algorithm>

const std::shared_ptr<MySearchListManager>& MySearchListManager::defaultManager() {
    static const auto manager = std::make_shared<MySearchListManager>(DBManagerFactory::getMyListDBManager());
    return manager;
}

void MySearchListManager::installInCacheManagerFactory() {
    CacheManagerFactory::setSearchListManagerProvider([] { return defaultManager(); });
}

MySearchListManager::MySearchListManager(std::shared_ptr<MyListDBManager> lists) : m_lists(std::move(lists)) {
    load();
    NSNotificationCenter::defaultCenter().addObserver(this, UIApplicationDidEnterBackgroundNotification,
                                                      [this](const NSNotification&) { saveMysongToDB(); });
}

MySearchListManager::~MySearchListManager() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void MySearchListManager::load() {
    m_searchArray.clear();
    for (const auto& item : m_lists->getSearchList())
        if (item)
            m_searchArray.push_back(item->name.value_or(""));
    if (m_searchArray.size() > kMaxCount)
        m_searchArray.resize(kMaxCount);
}

void MySearchListManager::reloadForTesting() {
    load();
}

void MySearchListManager::addSearchText(const std::string& text) {
    auto found = std::find(m_searchArray.begin(), m_searchArray.end(), text);
    if (found != m_searchArray.end())
        m_searchArray.erase(found);
    m_searchArray.insert(m_searchArray.begin(), text);
    if (m_searchArray.size() > kMaxCount)
        m_searchArray.pop_back();
}

void MySearchListManager::deleteSearchText(const std::string& text) {
    std::erase(m_searchArray, text);
}

void MySearchListManager::saveMysongToDB() {
    std::vector<std::shared_ptr<ListInfo>> items;
    for (const auto& text : m_searchArray) {
        auto item = std::make_shared<ListInfo>();
        item->name = text;
        items.push_back(item);
    }
    m_lists->setSearchList(items);
}
