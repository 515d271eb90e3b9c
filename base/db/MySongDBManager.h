#pragma once

#include "base/db/DBManager.h"
#include "base/model/MyOpusInfo.h"
#include "base/model/MySongInfo.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The user's downloaded and queued songs (MySongList, one row per rid) and
// saved takes (MyOpusList, identified by recodeID). Making the manager
// creates both tables and brings an older file to schema version 4.
class MySongDBManager {
public:
    static constexpr int64_t kVersion = 4;
    static constexpr const char* kVersionKey = "kMySongDBManagerVersion";

    // The manager over the app's database, made once.
    static const std::shared_ptr<MySongDBManager>& sharedManager();
    explicit MySongDBManager(std::shared_ptr<DBManager> db);

    void createTables();
    void dropMySongTable();
    void dropMyOpusTable();
    void clearMySongTable();
    void clearMyOpusTable();

    // NO when the statement failed, as for a rid that is already stored.
    bool insertMySong(const MySongInfo& song);
    bool deleteMySong(int64_t rid);
    bool updateMySongInfo(const MySongInfo& song);
    std::vector<std::shared_ptr<MySongInfo>> getMySongList();
    // Replaces the whole table in one transaction: when any insert fails
    // nothing changes and the answer is NO. An empty list empties the table.
    bool setMySongList(const std::vector<std::shared_ptr<MySongInfo>>& songs);

    bool insertOpus(const MyOpusInfo& opus);
    // Removes every row of the take.
    bool deleteOpus(std::string_view recodeID);
    std::vector<std::shared_ptr<MyOpusInfo>> getMyOpusList();
    // As setMySongList, for the takes.
    bool setMyOpusList(const std::vector<std::shared_ptr<MyOpusInfo>>& takes);

private:
    template <class Record, class Insert>
    bool replaceTable(const char* clear, const std::vector<std::shared_ptr<Record>>& records, Insert insert);

    std::shared_ptr<DBManager> m_dbMgr;
};
