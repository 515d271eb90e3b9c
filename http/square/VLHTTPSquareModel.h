#pragma once

#include "base/model/FriendsDynamicInfo.h"
#include "base/model/OpusBaseInfo.h"
#include "base/model/VLFamilyInfo.h"
#include "base/model/VLPeopleNearbyInfo.h"
#include "base/model/VLSuperStarInfo.h"
#include "base/model/VLWorkNearbyInfo.h"
#include "http/VLHTTPBaseModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The discovery requests: the square's works lists, the newest works, the
// friends' feed, the user's position and nearby users and works, and the
// super stars. Every reply is turned into records before the caller's
// success block runs; a reply with no data gives empty lists.
class VLHTTPSquareModel : public VLHTTPBaseModel {
public:
    using OpusList = std::vector<std::shared_ptr<OpusBaseInfo>>;

    // One page of works; content is the reply's "content" as it came, when present.
    struct WorksPage {
        OpusList opusArray;
        std::optional<nlohmann::json> content;
    };
    // The newest-works home: fmhot only when the reply holds a list there.
    struct NewWorks {
        OpusList xk;
        OpusList fm;
        OpusList hot;
        std::optional<std::vector<std::shared_ptr<VLFamilyInfo>>> fmhot;
    };

    template <class T> using Success = std::function<void(const T& result)>;

    static constexpr int kSquareKind = 0;

    static VLHTTPSquareModel& defaultModel();

    void fetchFriendsDynamicListWithGender(int64_t gender,
                                           Success<std::vector<std::shared_ptr<FriendsDynamicInfo>>> success,
                                           Failure failure);
    void fetchHomeHotOpus(Success<OpusList> success, Failure failure);
    void fetchIndexWorkXKRec(Success<WorksPage> success, Failure failure);
    void fetchIndexWorkFm(Success<WorksPage> success, Failure failure);
    void fetchIndexWorkHot(Success<WorksPage> success, Failure failure);
    void fetchIndexWorkNewWithPage(int64_t page, int64_t pagesize, Success<WorksPage> success,
                                   Failure failure);
    void fetchIndexWorkOfNew(Success<NewWorks> success, Failure failure);
    void fetchSquareWorkListWithRegionID(int64_t regionId, int64_t workType, Success<OpusList> success,
                                         Failure failure);
    // The reply as it came; nothing for a reply with no data.
    void fetchUserLocationWithLatitude(double latitude, double longitude, JsonSuccess success,
                                       Failure failure);
    void fetchNearbyFriendsWithLatitude(double latitude, double longitude, int64_t page, int64_t gender,
                                        Success<std::vector<std::shared_ptr<VLPeopleNearbyInfo>>> success,
                                        Failure failure);
    void fetchNearbyWorksWithLatitude(double latitude, double longitude, int64_t page, int64_t gender,
                                      Success<std::vector<std::shared_ptr<VLWorkNearbyInfo>>> success,
                                      Failure failure);
    void fetchSuperStarListWithBlock(Success<std::vector<std::shared_ptr<VLSuperStarInfo>>> success,
                                     Failure failure);

    static WorksPage worksPageWithReply(const std::optional<nlohmann::json>& reply);
    static NewWorks newWorksWithReply(const std::optional<nlohmann::json>& reply);

private:
    void fetchWorksPage(const std::string& url, Success<WorksPage> success, Failure failure);
    // Fetches url and hands success what make builds of the reply (or of an empty object).
    template <class T>
    void fetchRecords(const std::string& url, std::function<T(const nlohmann::json& reply)> make,
                      Success<T> success, Failure failure);
};
