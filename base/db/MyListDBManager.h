#pragma once

#include "base/db/DBManager.h"
#include "base/model/ListInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

// The last fetched copy of the short server lists (MyList): every list is a
// run of ListInfo rows under its list type, kept in insertion order. The
// fixed lists use the types 1 to 16; the singers of singer group g are kept
// under the type -1 - g, so no group can overwrite a fixed list.
class MyListDBManager {
public:
    using List = std::vector<std::shared_ptr<ListInfo>>;

    static constexpr int64_t kVersion = 2;
    static constexpr const char* kVersionKey = "kMyListDBManagerVersion";

    static constexpr int32_t kTypeRank = 1;
    static constexpr int32_t kTypeSingerType = 2;
    static constexpr int32_t kTypeCategory = 3;
    static constexpr int32_t kTypeHotSinger = 4;
    static constexpr int32_t kTypeHomeImage = 5;
    static constexpr int32_t kTypeMusicImage = 6;
    static constexpr int32_t kTypeSearch = 7;
    static constexpr int32_t kTypeDayWealth = 8;
    static constexpr int32_t kTypeWeekWealth = 9;
    static constexpr int32_t kTypeMonthWealth = 10;
    static constexpr int32_t kTypeAllWealth = 11;
    static constexpr int32_t kTypeDayPoint = 12;
    static constexpr int32_t kTypeWeekPoint = 13;
    static constexpr int32_t kTypeMonthPoint = 14;
    static constexpr int32_t kTypeAllPoint = 15;
    static constexpr int32_t kTypeSearchRoom = 16;

    static const std::shared_ptr<MyListDBManager>& sharedManager();
    explicit MyListDBManager(std::shared_ptr<DBManager> db);

    void createTables();
    void dropTables();
    void clearTables();
    void clearTable(int64_t type);

    // Replaces the rows of a type: the clear, then the rows in order,
    // stopping at the first failed insert (the rows before it stay). NO for
    // an empty list, whose only effect is the clear, or after a failure.
    bool saveDataWithType(int64_t type, const List& list);
    // The rows of a type in stored order; empty when there are none.
    List getDataWithType(int64_t type);

    // The singers of one singer group, by the group's server id. A negative
    // id stores nothing (NO) and reads empty.
    bool setSingerList(const List& list, int64_t groupId);
    List getSingerListWithtype(int64_t groupId);

    // Song-library boards.
    bool setRankList(const List& list);
    List getRankList();
    // Singer categories.
    bool setSingerTypeList(const List& list);
    List getSingerTypeList();
    // Song categories.
    bool setCategoryList(const List& list);
    List getCategoryList();
    // Hot singers.
    bool setHotSingerList(const List& list);
    List getHotSingerList();
    // Home banners.
    bool setHomeImageList(const List& list);
    List getHomeImageList();
    // Song-library banners.
    bool setMusicImageList(const List& list);
    List getMusicImageList();
    // Song search history.
    bool setSearchList(const List& list);
    List getSearchList();
    // Wealth board, last day.
    bool setDayWealthList(const List& list);
    List getDayWealthList();
    // Wealth board, last week.
    bool setWeekWealthList(const List& list);
    List getWeekWealthList();
    // Wealth board, last month.
    bool setMonthWealthList(const List& list);
    List getMonthWealthList();
    // Wealth board, all time.
    bool setAllWealthList(const List& list);
    List getAllWealthList();
    // Popularity board, last day.
    bool setDayPointList(const List& list);
    List getDayPointList();
    // Popularity board, last week.
    bool setWeekPointList(const List& list);
    List getWeekPointList();
    // Popularity board, last month.
    bool setMonthPointList(const List& list);
    List getMonthPointList();
    // Popularity board, all time.
    bool setAllPointList(const List& list);
    List getAllPointList();
    // Live-room search history.
    bool setSearchRoomList(const List& list);
    List getSearchRoomList();

private:
    std::shared_ptr<DBManager> m_dbMgr;
};
