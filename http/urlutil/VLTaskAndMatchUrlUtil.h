#pragma once

#include "http/urlutil/VLBaseUrlUtil.h"

#include <cstdint>
#include <string>

// Addresses of tasks and matches. Completing a task and claiming its coins
// carry a key: the upper-case MD5 of uid, a salt, sid and the task id, with
// one salt for each request, both shared with the service in its profile.
class VLTaskAndMatchUrlUtil : public VLBaseUrlUtil {
public:
    static constexpr int64_t kNoStatus = -1;
    static constexpr int kTaskPageSize = 50;

    static VLTaskAndMatchUrlUtil& defaultManager();

    // The bare list for kNoStatus.
    std::string buildGetGameListURLString(int64_t status) const;
    std::string buildGameIsSignUpURLStringWithUid(const std::string& uid, const std::string& sid,
                                                  const std::string& bid) const;
    std::string buildGameSignUpURLStringWithUid(const std::string& uid, const std::string& sid,
                                                const std::string& bid, const std::string& name,
                                                const std::string& phone) const;
    // "" unless uid and sid are both given, for the three task addresses.
    std::string buildGetTaskListURLString(const std::string& uid, const std::string& sid, int64_t page) const;
    std::string buildCompleteTaskURLString(const std::string& uid, const std::string& sid, int64_t tid) const;
    std::string buildCompleteGetCoinURLString(const std::string& uid, const std::string& sid,
                                              int64_t tid) const;

    static std::string taskKey(const std::string& uid, const std::string& salt, const std::string& sid,
                               int64_t tid);
};
