#pragma once

#include "base/model/UserInfo.h"
#include "base/model/VLFamilyInfo.h"
#include "http/VLHTTPBaseModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The family requests: each takes the user from LoginManager, builds its
// address with the family builder and fetches it under its kind, handing the
// caller the reply or the records made of it. Creation and editing send the
// picture on the Base64 road and judge the reply themselves: a refusal comes
// to the success block as the text to show.
class VLHTTPFamilyModel : public VLHTTPBaseModel {
public:
    // What creation and editing hand to success: the family's reply, or a refusal's text.
    struct UploadAnswer {
        std::optional<nlohmann::json> reply;
        std::string refusal;
    };
    using UploadSuccess = std::function<void(const UploadAnswer& answer)>;
    using FamilySuccess = std::function<void(const std::shared_ptr<VLFamilyInfo>& family)>;
    // "userInfo" and, when the reply holds one, "frole".
    struct Members {
        std::vector<std::shared_ptr<UserInfo>> userInfo;
        std::optional<nlohmann::json> frole;
    };
    using MembersSuccess = std::function<void(const Members& members)>;
    using ValueSuccess = std::function<void(const nlohmann::json& value)>;

    static VLHTTPFamilyModel& defaultModel();

    void fetchCheckCreateFamily(JsonSuccess success, Failure failure);
    void fetchCheckFamilyBadgeWithName(const std::string& value, const std::string& type, JsonSuccess success,
                                       Failure failure);
    void fetchCreateFamilyWithFamilyName(const std::string& name, const std::string& badge, const std::string& intro,
                                         const std::string& leader, const std::string& tel, const std::string& qq,
                                         const std::string& imageData, UploadSuccess success, Failure failure);
    void fetchUpdateFamilyWithFamilyId(const std::string& familyId, const std::string& name,
                                       const std::string& intro, const std::string& imageData,
                                       UploadSuccess success, Failure failure);
    void fetchFamilyInfocWithfid(int64_t fid, FamilySuccess success, Failure failure);
    void fetchFamilyRelation(JsonSuccess success, Failure failure);
    void fetchFamilyMemeberWithFamilyId(int64_t familyId, int64_t page, MembersSuccess success, Failure failure);
    void fetchFamilyManageMemberWithAction(const std::string& action, int64_t familyId, int64_t manageUid,
                                           JsonSuccess success, Failure failure);
    // Both send nothing and call nothing while nobody is logged in.
    void applyFamilyWithfid(int64_t fid, JsonSuccess success, Failure failure);
    void cancelApplyFamilyWithfid(int64_t fid, JsonSuccess success, Failure failure);
    // The reply's "ulist".
    void fetchFamilyApplyListWithFid(int64_t fid, ValueSuccess success, Failure failure);
    void fetchFamilyLeaderTransferWithFid(const std::string& fid, const std::string& toUid, const std::string& name,
                                          const std::string& phone, const std::string& qq,
                                          const std::string& reason, JsonSuccess success, Failure failure);
    // The reply's "msg".
    void fetchFamilyArchievementWithFamilyId(int64_t familyId, ValueSuccess success, Failure failure);
    void fetchNoticeInfoWithNid(int64_t nid, JsonSuccess success, Failure failure);

private:
    enum class Upload { Create, Update };
    void uploadFamilyPicture(Upload kind, const std::string& url, const std::string& imageData,
                             UploadSuccess success, Failure failure);
    // The reply key handed on whole; nothing when the caller gave no success block.
    void fetchPart(const std::string& url, int urlType, const char* key, ValueSuccess success, Failure failure);
};
