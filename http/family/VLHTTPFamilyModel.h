#pragma once

#include "base/model/OpusInfo.h"
#include "base/model/UserInfo.h"
#include "base/model/VLFamilyDividendReocdInfo.h"
#include "base/model/VLFamilyDynamicCommentInfo.h"
#include "base/model/VLFamilyDynamicInfo.h"
#include "base/model/VLFamilyHomeDynamicInfo.h"
#include "base/model/VLFamilyInfo.h"
#include "base/model/VLMoreRankInfo.h"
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
    // Both send nothing and fail with the not-logged-in error while nobody is logged in.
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

    // Posts, comments and the family's works.
    struct Feed {
        std::vector<std::shared_ptr<VLFamilyDynamicInfo>> list;
        std::optional<nlohmann::json> myfamily;
    };
    using FeedSuccess = std::function<void(const Feed& feed)>;
    using PostsSuccess = std::function<void(const std::vector<std::shared_ptr<VLFamilyHomeDynamicInfo>>& posts)>;
    using PostSuccess = std::function<void(const std::shared_ptr<VLFamilyHomeDynamicInfo>& post)>;
    using CommentsSuccess =
        std::function<void(const std::vector<std::shared_ptr<VLFamilyDynamicCommentInfo>>& comments)>;
    using WorksSuccess = std::function<void(const std::vector<std::shared_ptr<OpusInfo>>& works)>;
    // The error domain of a post whose pictures could not be packed.
    static constexpr const char* kPackFailed = "图片打包失败";
    static constexpr int64_t kPackFailedCode = 124;

    void fetchFamilyDynamicWithPage(uint64_t page, int64_t tm, FeedSuccess success, Failure failure);
    void fetchFamilyHomeDynamicWithFid(int64_t fid, int64_t page, int64_t type, PostsSuccess success,
                                       Failure failure);
    void fetchOneFamilyHomeDynamicWithDid(const std::string& did, PostSuccess success, Failure failure);
    void deleteFamilyHomeDynamicWithdid(int64_t did, JsonSuccess success, Failure failure);
    void markTopFamilyHomeDynamicWithdid(int64_t did, JsonSuccess success, Failure failure);
    void cancelTopFamilyHomeDynamicWithdid(int64_t did, JsonSuccess success, Failure failure);
    // With pictures, the ".jpg" files of picPackPath go up as one zip; the
    // folder is deleted only once the service took the post (status 200).
    void postFamilyDynamicWithfid(int64_t fid, const std::string& content, const std::string& picPackPath,
                                  JsonSuccess success, Failure failure);
    void fetchFamilyDynamicCommentWithAid(int64_t aid, CommentsSuccess success, Failure failure);
    void postFamilyDynamicCommentWithAid(int64_t aid, const std::string& tid, const std::string& content,
                                         JsonSuccess success, Failure failure);
    void deleteFamilyDynamicCommentWithAid(int64_t aid, JsonSuccess success, Failure failure);
    void fetchFamilyWorkListWithfid(int64_t fid, int64_t page, WorksSuccess success, Failure failure);
    void fetchRecFamilyWorkWithFid(int64_t fid, int64_t wid, JsonSuccess success, Failure failure);

    // Ranks, search, seven-day lists, dividends and group messages.
    using Families = std::vector<std::shared_ptr<VLFamilyInfo>>;
    struct Board {
        Families ph;
        std::shared_ptr<VLFamilyInfo> myph;
    };
    using BoardSuccess = std::function<void(const Board& board)>;
    // Kind 2 hands over only the list (Board::ph); kinds 0 and 1 also "myph".
    void fetchFamilyRankWithFid(int64_t fid, int type, BoardSuccess success, Failure failure);
    void fetchFamilyRankList(JsonSuccess success, Failure failure);
    struct TotalBoard {
        std::optional<Families> ph;
        std::shared_ptr<VLFamilyInfo> myph;
    };
    void fetchFamilyRankTotalListWithFid(int64_t fid, int64_t page, int64_t pageSize,
                                         std::function<void(const TotalBoard& board)> success, Failure failure);
    struct SearchResult {
        Families list;
        Families reclist;
    };
    void fetchSearchFamilyListWithKeyWord(const std::string& keyword,
                                          std::function<void(const SearchResult& result)> success, Failure failure);
    using Ranks = std::vector<std::shared_ptr<VLMoreRankInfo>>;
    struct SevenDays {
        std::optional<Ranks> ph;
        std::optional<nlohmann::json> myph;
    };
    using SevenDaysSuccess = std::function<void(const SevenDays& lists)>;
    void fetchFamilyUserPointSevenDaysListWithFid(int64_t fid, SevenDaysSuccess success, Failure failure);
    void fetchFamilyUserWealthSevenDasyListWithFid(int64_t fid, SevenDaysSuccess success, Failure failure);
    struct Contributions {
        std::optional<Ranks> wealthList;
        std::optional<Ranks> pointList;
    };
    void fetchFamilyContributionRankListWithFid(int64_t fid, std::function<void(const Contributions& lists)> success,
                                                Failure failure);
    void fetchFamilyDividendRemainingWithFid(const std::string& fid, JsonSuccess success, Failure failure);
    void fetchFamilyDividendWithFid(const std::string& fid, const std::string& toUid, const std::string& qc,
                                    const std::string& shell, JsonSuccess success, Failure failure);
    void fetchFamilyGroupSendingWithFid(const std::string& fid, const std::string& message, JsonSuccess success,
                                        Failure failure);
    using Records = std::optional<std::vector<std::shared_ptr<VLFamilyDividendReocdInfo>>>;
    void fetchFamilyDividendRecordWith(const std::string& fid, int64_t page, int64_t pageSize,
                                       std::function<void(const Records& records)> success, Failure failure);

private:
    enum class Upload { Create, Update };
    void uploadFamilyPicture(Upload kind, const std::string& url, const std::string& imageData,
                             UploadSuccess success, Failure failure);
    // The reply key handed on whole; nothing when the caller gave no success block.
    void fetchPart(const std::string& url, int urlType, const char* key, ValueSuccess success, Failure failure);
    // The reply, {} for status 1003, to a block that builds the caller's result.
    void fetchReply(const std::string& url, int urlType, ValueSuccess build, Failure failure);
    void uploadPicturePack(const std::string& url, const std::string& pack, const std::string& pictures,
                           JsonSuccess success, Failure failure);
    void fetchSevenDays(const std::string& url, SevenDaysSuccess success, Failure failure);
};
