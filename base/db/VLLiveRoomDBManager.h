#pragma once

#include "base/db/DBManager.h"
#include "base/model/VLRoomInfo.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rooms the user visited, newest visit first, in RecentVisitRoomList.
// One row per room: a visit of a known room only moves its visit time, so a
// room keeps the name and counts of its first visit.
class VLLiveRoomDBManager {
public:
    static constexpr int64_t kVersion = 1;

    static const std::shared_ptr<VLLiveRoomDBManager>& defaultManager();
    explicit VLLiveRoomDBManager(std::shared_ptr<DBManager> db);

    void addRoomInfo(const std::shared_ptr<VLRoomInfo>& room);
    void deleteRoomInfo(const std::shared_ptr<VLRoomInfo>& room);
    std::vector<std::shared_ptr<VLRoomInfo>> roomInfoList();
    bool checkRoomExistWithRID(std::string_view rid);
    void clearTables();

    void createTables();
    // Version 1 is the only schema: the upgrade steps change nothing.
    void upgrade() {}
    void upgrade(int64_t) {}
    void upgradeFrom1To2() {}

    // The integer a room id stands for in the table: the value of its
    // leading decimal digits, 0 when it has none.
    static int64_t roomKey(std::string_view rid);

private:
    std::shared_ptr<DBManager> m_dbMgr;
};
