/*
 * Requests the announcement list and hands on the "msg" value of the reply alone, through one
 * shared model.
 */
#include "http/announce/VLHTTPAnnounceModel.h"

#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/Json.h"

VLHTTPAnnounceModel& VLHTTPAnnounceModel::defaultModel() {
    static auto* model = new VLHTTPAnnounceModel;
    return *model;
}

void VLHTTPAnnounceModel::fetchAnnounceList(AnnounceSuccess success, Failure failure) {
    fetchJsonDataWithURL(
        VLUrlUtilFactory::defaultAnnounceUrlUtil().buildGetAnnounceListURLString(), kAnnounceKind,
        [success](const std::optional<nlohmann::json>& reply) {
            if (!success)
                return;
            // A missing reply, a non-object and an object without "msg" all end as nullopt in
            // success, not as a failure.
            const nlohmann::json* announcements =
                reply && reply->is_object() ? platform::Json::find(*reply, "msg") : nullptr;
            success(announcements ? std::optional<nlohmann::json>(*announcements) : std::nullopt);
        },
        std::move(failure));
}
