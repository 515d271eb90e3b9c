#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One work in full, as the play centre shows it and the family home lists it.
class OpusInfo {
public:
    // The status the work-information reply carries when it holds a work.
    static constexpr int64_t kReplyStatusOk = 200;

    // A new record from the work-information reply; nullptr unless its
    // "status" is exactly 200.
    static std::shared_ptr<OpusInfo> opusInfoWithDictionary(const nlohmann::json& dic);
    // The same from the reply's text; nullptr (and a log line) when the text
    // is no JSON.
    static std::shared_ptr<OpusInfo> opusInfoWithJSONString(std::string_view text);
    // A new record from one work entry of the family home; never nullptr.
    static std::shared_ptr<OpusInfo> opusInfoInFamilyHomeWithDictionary(const nlohmann::json& dic);

    bool parseWithDictionary(const nlohmann::json& dic);
    bool parseWithJSONString(std::string_view text);

    // The first picture of the work, else its owner's picture.
    std::optional<std::string> firstOpusCover() const;

    int64_t kid = 0;
    int64_t uid = 0;
    std::optional<std::string> title;
    std::optional<std::string> intro;
    int64_t tm = 0;
    std::optional<std::string> url;
    int64_t rid = 0;
    std::vector<std::string> piclist;
    int64_t playCnt = 0;
    int64_t giftCnt = 0;
    int64_t commCnt = 0;
    int64_t transCnt = 0;
    std::optional<std::string> uname;
    int64_t hotlevel = 0;
    std::optional<std::string> userpic;
    std::optional<std::string> artist;
    bool isVideo = false;
    int64_t status = 0;
    int64_t fid = 0;
    std::optional<std::string> fbadge;
};
