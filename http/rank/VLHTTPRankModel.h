#pragma once

#include "base/model/ListInfo.h"
#include "base/model/OpusBaseInfo.h"
#include "http/VLHTTPBaseModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The rankings: the board homes of wealth, popularity and works, which also
// refresh the local copies of their boards; the full list of a period with
// the viewer's own position; and a user's own ranks and values.
class VLHTTPRankModel : public VLHTTPBaseModel {
public:
    // The top rows of the four periods, each possibly empty.
    template <class Row> struct BoardHome {
        std::vector<std::shared_ptr<Row>> dayArray;
        std::vector<std::shared_ptr<Row>> weekArray;
        std::vector<std::shared_ptr<Row>> monthArray;
        std::vector<std::shared_ptr<Row>> totalArray;
    };
    using UserBoardHome = BoardHome<ListInfo>;
    using WorkBoardHome = BoardHome<OpusBaseInfo>;
    // The viewer's position (0 when unknown) and the rows as they came, when the reply has them.
    struct FullList {
        int64_t myRankNum = 0;
        std::optional<nlohmann::json> rankArray;
    };
    using WorkList = std::vector<std::shared_ptr<OpusBaseInfo>>;
    template <class T> using Success = std::function<void(const T& result)>;

    static constexpr int kRankKind = 0;

    static VLHTTPRankModel& defaultModel();

    void fetchWealthHome(Success<UserBoardHome> success, Failure failure);
    void fetchPointHome(Success<UserBoardHome> success, Failure failure);
    void fetchWorkHome(Success<WorkBoardHome> success, Failure failure);
    // For the logged-in user.
    void fetchWealthList(int64_t type, Success<FullList> success, Failure failure);
    void fetchWealthList(int64_t type, const std::string& uid, Success<FullList> success, Failure failure);
    void fetchPointList(int64_t type, Success<FullList> success, Failure failure);
    void fetchPointList(int64_t type, const std::string& uid, Success<FullList> success, Failure failure);
    void fetchWorkList(int64_t type, Success<WorkList> success, Failure failure);
    // Each hands success the reply's "msg".
    void fetchWealthAndPoint(const std::string& uid, JsonSuccess success, Failure failure);
    void fetchWealthAndPointValues(const std::string& uid, JsonSuccess success, Failure failure);
    void fetchWealthAndPointValuesAndRank(const std::string& uid, JsonSuccess success, Failure failure);

    static FullList fullListWithReply(const std::optional<nlohmann::json>& reply);

private:
    template <class Row>
    using Saver = std::function<void(int period, const std::vector<std::shared_ptr<Row>>& rows)>;
    template <class Row>
    void fetchBoardHome(const std::string& url,
                        std::function<std::shared_ptr<Row>(const nlohmann::json&)> make, Saver<Row> save,
                        Success<BoardHome<Row>> success, Failure failure);
    void fetchFullList(const std::string& url, Success<FullList> success, Failure failure);
    void fetchMessage(const std::string& url, JsonSuccess success, Failure failure);
};
