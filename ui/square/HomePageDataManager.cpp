/*
 * Turns the service's JSON lists into stored users and works, page by page. Each list's parse call
 * empties it and goes on to the matching add call, which appends through appendUsers or
 * appendWorks. Clearing happens in the same vector, so whoever holds a list pointer sees the new
 * page; the list pointers must not be null.
 */
#include "ui/square/HomePageDataManager.h"

#include "base/model/UserInfo.h"

HomePageDataManager::HomePageDataManager() : m_userInfo(std::make_shared<UserInfo>()) {}

std::shared_ptr<HomePageDataManager::UserList>
HomePageDataManager::parseFansInfoList(const nlohmann::json& list) {
    // Cleared before the argument is looked at, so an answer that is not an array leaves the list
    // empty.
    m_fansinfoList->clear();
    return addFansInfoList(list);
}

std::shared_ptr<HomePageDataManager::UserList>
HomePageDataManager::addFansInfoList(const nlohmann::json& list) {
    appendUsers(*m_fansinfoList, list);
    return m_fansinfoList;
}

std::shared_ptr<HomePageDataManager::UserList>
HomePageDataManager::parsePayAttInfoList(const nlohmann::json& list) {
    m_payAttInfoList->clear();
    return addPayAttInfoList(list);
}

std::shared_ptr<HomePageDataManager::UserList>
HomePageDataManager::addPayAttInfoList(const nlohmann::json& list) {
    appendUsers(*m_payAttInfoList, list);
    return m_payAttInfoList;
}

HomePageDataManager::OpusList HomePageDataManager::parseOpusInfoList(const nlohmann::json& list) {
    m_opusInfoList->clear();
    return addOpusInfoList(list);
}

HomePageDataManager::OpusList HomePageDataManager::addOpusInfoList(const nlohmann::json& list) {
    appendWorks(*m_opusInfoList, list);
    return *m_opusInfoList;
}

std::shared_ptr<UserInfo> HomePageDataManager::parseUserInfo(const nlohmann::json& dic) {
    // Puts another pointer in place instead of editing the old record, so earlier holders keep
    // what they had.
    m_userInfo = dic.is_object() ? UserInfo::parseWithUserDictionary(dic) : std::make_shared<UserInfo>();
    return m_userInfo;
}

// Follows are read with the fans' row reader: the service sends both alike.
void HomePageDataManager::appendUsers(UserList& users, const nlohmann::json& list) {
    if (!list.is_array())
        return;
    for (const auto& element : list)
        if (element.is_object())
            users.push_back(UserInfo::parseWithFansDictionary(element));
}

void HomePageDataManager::appendWorks(OpusList& works, const nlohmann::json& list) {
    if (!list.is_array())
        return;
    for (const auto& element : list)
        if (element.is_object())
            works.push_back(element);
}
