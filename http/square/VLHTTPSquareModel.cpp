/*
 * Builds the address of each discovery request, fetches it and turns the reply into records before
 * the caller's block sees it. Most requests go through fetchRecords, which takes a small function
 * that knows where that reply keeps its list. The works pages and the newest-works home use the
 * static parsers worksPageWithReply and newWorksWithReply instead, which accept an absent reply
 * themselves. The position lookup alone passes its reply on unconverted. The replies differ in
 * shape, with lists at the top level, under "msg" or as "msg" itself, so each parser has to match
 * its own address.
 */
#include "http/square/VLHTTPSquareModel.h"

#include "base/account/LoginManager.h"
#include "base/model/ModelReader.h"
#include "http/urlutil/VLSquareUrlUtil.h"

namespace {

VLSquareUrlUtil& squareUrls() {
    return VLSquareUrlUtil::defaultManager();
}

// Returns a reference that may point into the reply, so the reply must outlive its use. The
// callers copy or convert what they need before their callback returns.
const nlohmann::json& messageOf(const nlohmann::json& reply) {
    return ModelReader::dictionary(reply, "msg");
}

} // namespace

VLHTTPSquareModel& VLHTTPSquareModel::defaultModel() {
    static auto* model = new VLHTTPSquareModel;
    return *model;
}

// Callers name T explicitly, as in fetchRecords<OpusList>: a lambda is not a std::function, so the
// compiler could not deduce T from the make argument. The definition can stay in this source file
// because the template is private and used only here.
template <class T>
void VLHTTPSquareModel::fetchRecords(const std::string& url,
                                     std::function<T(const nlohmann::json& reply)> make, Success<T> success,
                                     Failure failure) {
    fetchJsonDataWithURL(
        url, kSquareKind,
        [make, success](const std::optional<nlohmann::json>& reply) {
            // With no success block, make is not run at all. An absent reply becomes an empty
            // object, so the make functions need no case of their own for it and simply find no
            // list.
            if (success)
                success(make(reply ? *reply : ModelReader::emptyObject()));
        },
        std::move(failure));
}

VLHTTPSquareModel::WorksPage
VLHTTPSquareModel::worksPageWithReply(const std::optional<nlohmann::json>& reply) {
    WorksPage page;
    // The page then has no works and no content, and fetchWorksPage still calls success with it.
    if (!reply)
        return page;
    const auto& message = messageOf(*reply);
    page.opusArray = OpusBaseInfo::opusBaseArrayWithArray(ModelReader::list(message, "list"));
    // Copied, because the reply belongs to the callback and the page may outlive it. Without the
    // key, content stays unset, which the caller can tell apart from a value that is present but
    // empty.
    if (const auto* content = ModelReader::find(message, "content"))
        page.content = *content;
    return page;
}

VLHTTPSquareModel::NewWorks VLHTTPSquareModel::newWorksWithReply(const std::optional<nlohmann::json>& reply) {
    NewWorks works;
    if (!reply)
        return works;
    const auto& message = messageOf(*reply);
    works.xk = OpusBaseInfo::opusBaseArrayWithArray(ModelReader::list(message, "xk"));
    works.fm = OpusBaseInfo::opusBaseArrayWithArray(ModelReader::list(message, "fm"));
    works.hot = OpusBaseInfo::opusBaseArrayWithArray(ModelReader::list(message, "hot"));
    // Unlike the three lists above, this one is optional. A "msg" holding only "xk" gives empty fm
    // and hot lists but an unset fmhot.
    if (const auto* fmhot = ModelReader::find(message, "fmhot"))
        works.fmhot = VLFamilyInfo::familyInfoArrayWithDictArray(*fmhot);
    return works;
}

// Shared by the four works lists whose replies have the same form; they differ only in the
// address. The parser receives the optional reply as it is, so no empty object is put in its place
// here.
void VLHTTPSquareModel::fetchWorksPage(const std::string& url, Success<WorksPage> success, Failure failure) {
    fetchJsonDataWithURL(
        url, kSquareKind,
        [success](const std::optional<nlohmann::json>& reply) {
            if (success)
                success(worksPageWithReply(reply));
        },
        std::move(failure));
}

void VLHTTPSquareModel::fetchFriendsDynamicListWithGender(
    int64_t gender, Success<std::vector<std::shared_ptr<FriendsDynamicInfo>>> success, Failure failure) {
    auto& login = LoginManager::defaultManager();
    // Being logged out does not stop this request: it goes out with an empty uid and sid. The task
    // requests of VLHTTPMatchAndTaskModel, by contrast, fail unsent in that case.
    bool loggedIn = login.isLogin();
    std::string url = squareUrls().buildGetFriendsDynamicURLString(
        loggedIn ? login.getUID() : std::string(), loggedIn ? login.getSID() : std::string(), gender);
    using Items = std::vector<std::shared_ptr<FriendsDynamicInfo>>;
    fetchRecords<Items>(
        url,
        [](const nlohmann::json& reply) {
            // parseInfoWithDict may return a null pointer, so the mapped results are filtered here
            // and receivers get only real records. If the second of three entries makes no record,
            // the first and third remain, in that order.
            Items items;
            // An item that makes no record is left out.
            for (auto& item :
                 ModelReader::mapObjects(ModelReader::list(reply, "list"), [](const nlohmann::json& entry) {
                     return FriendsDynamicInfo::parseInfoWithDict(entry);
                 }))
                if (item)
                    items.push_back(std::move(item));
            return items;
        },
        std::move(success), std::move(failure));
}

void VLHTTPSquareModel::fetchHomeHotOpus(Success<OpusList> success, Failure failure) {
    fetchRecords<OpusList>(
        squareUrls().buildGetIndexWorksURLString(),
        [](const nlohmann::json& reply) {
            // Here "msg" is itself the list, not an object that holds one, so messageOf would be
            // the wrong step.
            return OpusBaseInfo::opusBaseArrayWithArray(ModelReader::list(reply, "msg"));
        },
        std::move(success), std::move(failure));
}

void VLHTTPSquareModel::fetchIndexWorkXKRec(Success<WorksPage> success, Failure failure) {
    fetchWorksPage(squareUrls().buildGetIndexWorksXKRec(), std::move(success), std::move(failure));
}

void VLHTTPSquareModel::fetchIndexWorkFm(Success<WorksPage> success, Failure failure) {
    fetchWorksPage(squareUrls().buildGetIndexWorksFm(), std::move(success), std::move(failure));
}

void VLHTTPSquareModel::fetchIndexWorkHot(Success<WorksPage> success, Failure failure) {
    fetchWorksPage(squareUrls().buildGetIndexWorksHot(), std::move(success), std::move(failure));
}

void VLHTTPSquareModel::fetchIndexWorkNewWithPage(int64_t page, int64_t pagesize, Success<WorksPage> success,
                                                  Failure failure) {
    // Page and page size go to the address builder unchanged; no range is checked here.
    fetchWorksPage(squareUrls().buildGetIndexWorksNewWithPage(page, pagesize), std::move(success),
                   std::move(failure));
}

void VLHTTPSquareModel::fetchIndexWorkOfNew(Success<NewWorks> success, Failure failure) {
    // Has its own callback because the reply carries four lists, which do not fit the single list
    // of a WorksPage.
    fetchJsonDataWithURL(
        squareUrls().buildGetIndexWorksOfNew(), kSquareKind,
        [success](const std::optional<nlohmann::json>& reply) {
            if (success)
                success(newWorksWithReply(reply));
        },
        std::move(failure));
}

void VLHTTPSquareModel::fetchSquareWorkListWithRegionID(int64_t regionId, int64_t workType,
                                                        Success<OpusList> success, Failure failure) {
    fetchRecords<OpusList>(
        squareUrls().buildGetSquareWorkListWithRegionID(regionId, workType),
        [](const nlohmann::json& reply) {
            // Reads the same "msg" and "list" as worksPageWithReply but hands over the works
            // alone, so a "content" in the reply is not passed on.
            return OpusBaseInfo::opusBaseArrayWithArray(ModelReader::list(messageOf(reply), "list"));
        },
        std::move(success), std::move(failure));
}

void VLHTTPSquareModel::fetchUserLocationWithLatitude(double latitude, double longitude, JsonSuccess success,
                                                      Failure failure) {
    // The builder's form with two arguments asks for the position; the form with page and gender,
    // used by fetchNearbyFriendsWithLatitude, asks for the people around it. Adding or dropping
    // arguments therefore changes which request is made.
    fetchJsonDataWithURL(squareUrls().buildGetUserLbsURLStringWithLatitude(latitude, longitude), kSquareKind,
                         std::move(success), std::move(failure));
}

void VLHTTPSquareModel::fetchNearbyFriendsWithLatitude(
    double latitude, double longitude, int64_t page, int64_t gender,
    Success<std::vector<std::shared_ptr<VLPeopleNearbyInfo>>> success, Failure failure) {
    using People = std::vector<std::shared_ptr<VLPeopleNearbyInfo>>;
    fetchRecords<People>(
        squareUrls().buildGetUserLbsURLStringWithLatitude(latitude, longitude, page, gender),
        [](const nlohmann::json& reply) {
            // This list sits at the top level of the reply, without a "msg" around it.
            return ModelReader::mapObjects(ModelReader::list(reply, "list"),
                                           VLPeopleNearbyInfo::initWithDict);
        },
        std::move(success), std::move(failure));
}

void VLHTTPSquareModel::fetchNearbyWorksWithLatitude(
    double latitude, double longitude, int64_t page, int64_t gender,
    Success<std::vector<std::shared_ptr<VLWorkNearbyInfo>>> success, Failure failure) {
    using Works = std::vector<std::shared_ptr<VLWorkNearbyInfo>>;
    fetchRecords<Works>(
        squareUrls().buildGetWorkLbsURLStringWithLatitude(latitude, longitude, page, gender),
        [](const nlohmann::json& reply) {
            return ModelReader::mapObjects(ModelReader::list(reply, "list"), VLWorkNearbyInfo::initWithDict);
        },
        std::move(success), std::move(failure));
}

void VLHTTPSquareModel::fetchSuperStarListWithBlock(
    Success<std::vector<std::shared_ptr<VLSuperStarInfo>>> success, Failure failure) {
    using Stars = std::vector<std::shared_ptr<VLSuperStarInfo>>;
    fetchRecords<Stars>(
        squareUrls().buildGetSuperStarListURLString(),
        [](const nlohmann::json& reply) {
            // The stars are under "ph" inside "msg", not under "list" as in most of the other
            // replies.
            return ModelReader::mapObjects(ModelReader::list(messageOf(reply), "ph"),
                                           VLSuperStarInfo::initWithDict);
        },
        std::move(success), std::move(failure));
}
