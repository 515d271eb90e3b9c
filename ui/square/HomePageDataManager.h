#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

class UserInfo;

// What one home page has loaded: the owner's fans, the users the owner
// follows, the owner's works and the owner's record. The first page of a list
// replaces it (parse), every later page is appended (add); nothing is sorted
// or de-duplicated. The user lists are handed out live, so the page can edit
// them in place. A list argument that is not an array counts as none, and
// only its object elements are taken. Main thread.
class HomePageDataManager {
public:
    using UserList = std::vector<std::shared_ptr<UserInfo>>;
    using OpusList = std::vector<nlohmann::json>;

    HomePageDataManager();

    std::shared_ptr<UserList> getFansInfoList() const { return m_fansinfoList; }
    std::shared_ptr<UserList> parseFansInfoList(const nlohmann::json& list);
    std::shared_ptr<UserList> addFansInfoList(const nlohmann::json& list);

    std::shared_ptr<UserList> getPayAttInfoList() const { return m_payAttInfoList; }
    std::shared_ptr<UserList> parsePayAttInfoList(const nlohmann::json& list);
    std::shared_ptr<UserList> addPayAttInfoList(const nlohmann::json& list);

    // The works as the service sent them; parse and add answer a copy that
    // later changes of the store do not reach.
    std::shared_ptr<OpusList> getOpusInfoList() const { return m_opusInfoList; }
    OpusList parseOpusInfoList(const nlohmann::json& list);
    OpusList addOpusInfoList(const nlohmann::json& list);

    // A record that is not an object gives an empty one (every count 0).
    std::shared_ptr<UserInfo> parseUserInfo(const nlohmann::json& dic);
    std::shared_ptr<UserInfo> getUserInfo() const { return m_userInfo; }

    const std::shared_ptr<UserList>& fansinfoList() const { return m_fansinfoList; }
    void setFansinfoList(std::shared_ptr<UserList> list) { m_fansinfoList = std::move(list); }
    const std::shared_ptr<UserList>& payAttInfoList() const { return m_payAttInfoList; }
    void setPayAttInfoList(std::shared_ptr<UserList> list) { m_payAttInfoList = std::move(list); }
    const std::shared_ptr<OpusList>& opusInfoList() const { return m_opusInfoList; }
    void setOpusInfoList(std::shared_ptr<OpusList> list) { m_opusInfoList = std::move(list); }
    const std::shared_ptr<UserInfo>& userInfo() const { return m_userInfo; }
    void setUserInfo(std::shared_ptr<UserInfo> user) { m_userInfo = std::move(user); }

private:
    static void appendUsers(UserList& users, const nlohmann::json& list);
    static void appendWorks(OpusList& works, const nlohmann::json& list);

    std::shared_ptr<UserList> m_fansinfoList = std::make_shared<UserList>();
    std::shared_ptr<UserList> m_payAttInfoList = std::make_shared<UserList>();
    std::shared_ptr<OpusList> m_opusInfoList = std::make_shared<OpusList>();
    std::shared_ptr<UserInfo> m_userInfo;
};
