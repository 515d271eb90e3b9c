#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A user other than the logged-in account: a fan or follow, a search
// result, the subject of a home page, a family member, a chat peer. Each
// parser starts from a new record and sets only the fields of its shape;
// a key it reads but the reply lacks leaves that text without a value.
class UserInfo {
public:
    static std::shared_ptr<UserInfo> parseWithFansDictionary(const nlohmann::json& dic);
    // The "msg" object of the user-index reply of a home page.
    static std::shared_ptr<UserInfo> parseWithUserDictionary(const nlohmann::json& dic);
    // An entry of the user-search and recommended-user lists.
    static std::shared_ptr<UserInfo> parseWithSearchDictionary(const nlohmann::json& dic);
    static std::shared_ptr<UserInfo> parseWithFamilyMemeberDictionary(const nlohmann::json& dic);
    // One record per object element of list, in order.
    static std::vector<std::shared_ptr<UserInfo>> parseWithFamilyMemeberArray(const nlohmann::json& list);

    // The age group of the birthday in the local time zone: "90后" for 1990.
    std::string getShortAgeString() const;

    int64_t uid = 0;
    std::optional<std::string> nickName = std::string();
    std::optional<std::string> pic = std::string();
    int64_t richLevel = 0;
    int64_t familyid = 0;
    int64_t familyrole = 0;
    std::optional<std::string> familyBadge = std::string();
    std::optional<std::string> familyName = std::string();
    // Seconds since 1970.
    int64_t birthday = 0;
    int64_t constellation = 0;
    int64_t status = 0;
    std::optional<std::string> two_pic = std::string();
    int64_t regtm = 0;
    int64_t hotLevel = 0;
    int64_t source = 0;
    std::optional<std::string> address = std::string();
    std::optional<std::string> name = std::string();
    int64_t gender = 0;
    std::optional<std::string> signature = std::string();
    int64_t fans = 0;
    int64_t atts = 0;
    int64_t works = 0;
    int64_t visitorCount = 0;
    int64_t richRank = 0;
    int64_t hotRank = 0;
    int64_t richValue = 0;
    int64_t hotValue = 0;
    int64_t tid = 0;
    int64_t isPayAtt = 0;
};
