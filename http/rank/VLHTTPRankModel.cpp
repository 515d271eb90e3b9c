/*
 * Fetches the wealth, point and work boards and the ranks of a single user. The home requests
 * share one template that splits a reply into four periods, saves the non-empty ones to the local
 * databases and then hands all four to the caller. The full lists and the user ranks skip the
 * databases and go straight from the reply to the caller. Replies carry their content under "msg",
 * and a missing one leads to empty results, not to the failure block.
 */
#include "http/rank/VLHTTPRankModel.h"

#include "base/account/LoginManager.h"
#include "base/db/HotOpusDBManager.h"
#include "base/db/MyListDBManager.h"
#include "base/model/ModelReader.h"
#include "http/urlutil/VLRankUrlUtil.h"

#include <array>

namespace {

// The position is the period number used throughout: 0 day, 1 week, 2 month, 3 total. The savers
// and the array in fetchBoardHome depend on this order, so change them together.
constexpr std::array<const char*, 4> kPeriodLists = {"lastdaylist", "lastweeklist", "lastmonthlist",
                                                     "totallist"};

VLRankUrlUtil& rankUrls() {
    return VLRankUrlUtil::defaultManager();
}

// Period 3 falls to the default branch, so any number outside 0 to 2 would overwrite the total
// list.
void saveWealth(int period, const MyListDBManager::List& rows) {
    auto& lists = *MyListDBManager::sharedManager();
    switch (period) {
    case 0:
        lists.setDayWealthList(rows);
        break;
    case 1:
        lists.setWeekWealthList(rows);
        break;
    case 2:
        lists.setMonthWealthList(rows);
        break;
    default:
        lists.setAllWealthList(rows);
    }
}

// Same period numbers as saveWealth, but kept in separate lists, so the two boards don't overwrite
// each other.
void savePoint(int period, const MyListDBManager::List& rows) {
    auto& lists = *MyListDBManager::sharedManager();
    switch (period) {
    case 0:
        lists.setDayPointList(rows);
        break;
    case 1:
        lists.setWeekPointList(rows);
        break;
    case 2:
        lists.setMonthPointList(rows);
        break;
    default:
        lists.setAllPointList(rows);
    }
}

// Adds the period to the day type, so period 2 is stored under kTypeRankDay + 2. This needs the
// four type values to be consecutive, in the order of kPeriodLists.
void saveWorks(int period, const std::vector<std::shared_ptr<OpusBaseInfo>>& rows) {
    HotOpusDBManager::sharedManager()->setHotOpusList(rows, HotOpusDBManager::kTypeRankDay + period);
}

} // namespace

VLHTTPRankModel& VLHTTPRankModel::defaultModel() {
    static auto* model = new VLHTTPRankModel;
    return *model;
}

// The make function turns one row into a record, and save stores one period; save is called
// without a check, so it must be set. Saving comes before success, so a caller that reads the
// database in its block finds the new rows. They are saved even if there is no success block.
template <class Row>
void VLHTTPRankModel::fetchBoardHome(const std::string& url,
                                     std::function<std::shared_ptr<Row>(const nlohmann::json&)> make,
                                     Saver<Row> save, Success<BoardHome<Row>> success, Failure failure) {
    fetchJsonDataWithURL(
        url, kRankKind,
        [make, save, success](const std::optional<nlohmann::json>& reply) {
            const auto& message = ModelReader::dictionary(reply ? *reply : ModelReader::emptyObject(), "msg");
            BoardHome<Row> home;
            // Points into `home`, so that one loop can fill the four named members by period
            // number.
            std::array<std::vector<std::shared_ptr<Row>>*, 4> periods = {&home.dayArray, &home.weekArray,
                                                                         &home.monthArray, &home.totalArray};
            for (int period = 0; period < 4; ++period) {
                *periods[period] =
                    ModelReader::mapObjects(ModelReader::list(message, kPeriodLists[period]), make);
                // An empty board keeps the copy of its period from before.
                if (!periods[period]->empty())
                    save(period, *periods[period]);
            }
            if (success)
                success(home);
        },
        std::move(failure));
}

void VLHTTPRankModel::fetchWealthHome(Success<UserBoardHome> success, Failure failure) {
    fetchBoardHome<ListInfo>(rankUrls().buildWealthIndexURLString(), ListInfo::wealthListInfoWithDic,
                             saveWealth, std::move(success), std::move(failure));
}

// Point rows are made by the same maker as wealth rows; only the URL and the saver differ.
void VLHTTPRankModel::fetchPointHome(Success<UserBoardHome> success, Failure failure) {
    fetchBoardHome<ListInfo>(rankUrls().buildPointIndexURLString(), ListInfo::wealthListInfoWithDic,
                             savePoint, std::move(success), std::move(failure));
}

void VLHTTPRankModel::fetchWorkHome(Success<WorkBoardHome> success, Failure failure) {
    fetchBoardHome<OpusBaseInfo>(rankUrls().buildWorkIndexURLString(), OpusBaseInfo::initWithDic, saveWorks,
                                 std::move(success), std::move(failure));
}

// The key "ph" occurs at two levels: inside "myph" it is the user's own rank, directly under "msg"
// it is the rows. {"msg":{"myph":{"ph":7},"ph":[...]}} gives rank 7 and that array. The rows stay
// raw JSON, and without them rankArray keeps its initial value.
VLHTTPRankModel::FullList VLHTTPRankModel::fullListWithReply(const std::optional<nlohmann::json>& reply) {
    FullList list;
    const auto& message = ModelReader::dictionary(reply ? *reply : ModelReader::emptyObject(), "msg");
    list.myRankNum = ModelReader::integer(ModelReader::dictionary(message, "myph"), "ph");
    if (const auto* rows = ModelReader::find(message, "ph"))
        list.rankArray = *rows;
    return list;
}

// Common path of the wealth and point lists; they differ only in the URL.
void VLHTTPRankModel::fetchFullList(const std::string& url, Success<FullList> success, Failure failure) {
    fetchJsonDataWithURL(
        url, kRankKind,
        [success](const std::optional<nlohmann::json>& reply) {
            if (success)
                success(fullListWithReply(reply));
        },
        std::move(failure));
}

// Fills in the uid of the current login, read at the time of the call; the overload below serves
// any other user.
void VLHTTPRankModel::fetchWealthList(int64_t type, Success<FullList> success, Failure failure) {
    fetchWealthList(type, LoginManager::defaultManager().getUID(), std::move(success), std::move(failure));
}

void VLHTTPRankModel::fetchWealthList(int64_t type, const std::string& uid, Success<FullList> success,
                                      Failure failure) {
    fetchFullList(rankUrls().buildWealthSecondLevelURLString(uid, type), std::move(success),
                  std::move(failure));
}

void VLHTTPRankModel::fetchPointList(int64_t type, Success<FullList> success, Failure failure) {
    fetchPointList(type, LoginManager::defaultManager().getUID(), std::move(success), std::move(failure));
}

void VLHTTPRankModel::fetchPointList(int64_t type, const std::string& uid, Success<FullList> success,
                                     Failure failure) {
    fetchFullList(rankUrls().buildPointSecondLevelURLString(uid, type), std::move(success),
                  std::move(failure));
}

// Unlike the wealth and point lists, this one sends no uid and reads no own rank, and its rows are
// converted to works before success.
void VLHTTPRankModel::fetchWorkList(int64_t type, Success<WorkList> success, Failure failure) {
    fetchJsonDataWithURL(
        rankUrls().buildWorkSecondLevelURLString(type), kRankKind,
        [success](const std::optional<nlohmann::json>& reply) {
            if (!success)
                return;
            const auto& message = ModelReader::dictionary(reply ? *reply : ModelReader::emptyObject(), "msg");
            success(OpusBaseInfo::opusBaseArrayWithArray(ModelReader::list(message, "ph")));
        },
        std::move(failure));
}

// Passes on just the "msg" part, copied out of the reply because the reply needn't outlive the
// callback. No reply or no "msg" gives an empty optional through success, so the caller has to
// check for it.
void VLHTTPRankModel::fetchMessage(const std::string& url, JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(
        url, kRankKind,
        [success](const std::optional<nlohmann::json>& reply) {
            if (!success)
                return;
            const auto* message = reply ? ModelReader::find(*reply, "msg") : nullptr;
            success(message ? std::optional<nlohmann::json>(*message) : std::nullopt);
        },
        std::move(failure));
}

// The 2 is a value for the URL builder and not an index into kPeriodLists, where the week is 1.
void VLHTTPRankModel::fetchWealthAndPoint(const std::string& uid, JsonSuccess success, Failure failure) {
    // The personal home shows the ranks of the last week.
    fetchMessage(rankUrls().buildWealthPointURLString(uid, 2), std::move(success), std::move(failure));
}

void VLHTTPRankModel::fetchWealthAndPointValues(const std::string& uid, JsonSuccess success,
                                                Failure failure) {
    fetchMessage(rankUrls().buildWealthPointValueURLString(uid), std::move(success), std::move(failure));
}

// Same handling as fetchWealthAndPointValues, with another address; the caller gets the "msg" part
// unconverted.
void VLHTTPRankModel::fetchWealthAndPointValuesAndRank(const std::string& uid, JsonSuccess success,
                                                       Failure failure) {
    fetchMessage(rankUrls().buildWealthPointValueAndRankURLString(uid), std::move(success),
                 std::move(failure));
}
