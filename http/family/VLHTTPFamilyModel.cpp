#include "http/family/VLHTTPFamilyModel.h"

#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSJSONSerialization.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/NSNotificationCenter.h"

namespace {

const VLFamilyUrlUtil& urls() {
    return VLUrlUtilFactory::defaultFamilyUrlUtil();
}

std::string uid() {
    return LoginManager::defaultManager().getUID();
}

std::string sid() {
    return LoginManager::defaultManager().getSID();
}

constexpr const char* kCreateFailed = "创建家族失败，请稍后再试";
constexpr const char* kUpdateFailed = "家族信息修改失败，请稍后再试";

// The text a refused creation or editing shows; empty for success (200).
std::string refusalText(bool creating, int64_t status, const nlohmann::json& reply) {
    if (status == 200)
        return {};
    if (creating) {
        switch (status) {
        case 602: return "您已有创建家族的申请，不能重复申请";
        case 603: return "您已加入家族，请退出后再创建";
        case 604: return VLHTTPBaseModel::stringOf(reply, "msg");
        case 605: return "家族名称已经被占用，再想一个新的吧";
        case 606: return "家族徽章已经被占用，再想一个新的吧";
        default: return kCreateFailed;
        }
    }
    switch (status) {
    case 601: return "家族正在申请中，信息不能修改";
    case 602:
    case 603:
    case 604: return "家族不存在";
    case 605: return "家族名称已经被占用，再想一个新的吧";
    case 606: return "只有家族长，才能修改家族信息";
    default: return kUpdateFailed;
    }
}

} // namespace

VLHTTPFamilyModel& VLHTTPFamilyModel::defaultModel() {
    static auto* model = new VLHTTPFamilyModel;
    return *model;
}

void VLHTTPFamilyModel::fetchPart(const std::string& url, int urlType, const char* key, ValueSuccess success,
                                  Failure failure) {
    fetchJsonDataWithURL(
        url, urlType,
        [key, success = std::move(success)](const std::optional<nlohmann::json>& reply) {
            if (!success)
                return;
            success(reply && reply->is_object() && reply->contains(key) ? (*reply)[key] : nlohmann::json());
        },
        std::move(failure));
}

void VLHTTPFamilyModel::uploadFamilyPicture(Upload kind, const std::string& url, const std::string& imageData,
                                            UploadSuccess success, Failure failure) {
    const bool creating = kind == Upload::Create;
    VLHTTPManager::defaultManager().GetRequestUploadFile(
        url, imageData,
        [creating, url, success, failure](const std::string& text) {
            auto parsed = NSJSONSerialization::ObjectWithString(text);
            if (parsed.error) {
                if (failure)
                    failure(parsed.error);
                return;
            }
            if (!parsed.value || !parsed.value->is_object() || !success)
                return;
            const int64_t status = integerOf(*parsed.value, "status");
            if (status == 1002) {
                // Logged out without asking whether anyone is logged in, as the upload road always has.
                NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginOutTime");
                auto& login = LoginManager::defaultManager();
                login.logout();
                login.sendLoginErrorFeedbackWithUrlString(url);
                return;
            }
            std::string refusal = refusalText(creating, status, *parsed.value);
            success(refusal.empty() ? UploadAnswer{parsed.value, {}} : UploadAnswer{std::nullopt, refusal});
        },
        [creating, failure](const NSErrorPtr& error) {
            VLAlertView::showErrorHUD(creating ? kCreateFailed : kUpdateFailed);
            if (failure)
                failure(error);
        });
}

void VLHTTPFamilyModel::fetchCheckCreateFamily(JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(urls().buildGetCheckCreateFamilyUrlStringWithUid(uid()), 11, std::move(success),
                         std::move(failure));
}

void VLHTTPFamilyModel::fetchCheckFamilyBadgeWithName(const std::string& value, const std::string& type,
                                                      JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(urls().buildGetCheckFamilyNameBadgeUrlStringWithBadgeName(value, type), 14,
                         std::move(success), std::move(failure));
}

void VLHTTPFamilyModel::fetchCreateFamilyWithFamilyName(const std::string& name, const std::string& badge,
                                                        const std::string& intro, const std::string& leader,
                                                        const std::string& tel, const std::string& qq,
                                                        const std::string& imageData, UploadSuccess success,
                                                        Failure failure) {
    uploadFamilyPicture(Upload::Create,
                        urls().buildGetCreateFamilyUrlStringWithUid(uid(), sid(), name, badge, intro, leader, tel, qq),
                        imageData, std::move(success), std::move(failure));
}

void VLHTTPFamilyModel::fetchUpdateFamilyWithFamilyId(const std::string& familyId, const std::string& name,
                                                      const std::string& intro, const std::string& imageData,
                                                      UploadSuccess success, Failure failure) {
    uploadFamilyPicture(Upload::Update, urls().buildGetUpdateFamilyUrlStringWithUid(uid(), sid(), familyId, name, intro),
                        imageData, std::move(success), std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyInfocWithfid(int64_t fid, FamilySuccess success, Failure failure) {
    fetchJsonDataWithURL(
        urls().buildGetFamilyInfoUrlStringWithUid(uid(), sid(), fid), 1,
        [success = std::move(success)](const std::optional<nlohmann::json>& reply) {
            if (!success)
                return;
            const nlohmann::json empty = nlohmann::json::object();
            const nlohmann::json& dic = reply ? *reply : empty;
            auto family = VLFamilyInfo::familyInHomeWithDict(objectOf(dic, "fminfo"), objectOf(dic, "relation"));
            family->transfer = boolOf(dic, "transfer");
            success(family);
        },
        std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyRelation(JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(urls().buildGetFamilyRelationWithUid(uid()), 42, std::move(success), std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyMemeberWithFamilyId(int64_t familyId, int64_t page, MembersSuccess success,
                                                       Failure failure) {
    fetchJsonDataWithURL(
        urls().buildGetFamilyMemeberUlrStringWithFamilyId(familyId, uid(), sid(), page), 0,
        [success = std::move(success)](const std::optional<nlohmann::json>& reply) {
            if (!success)
                return;
            const nlohmann::json empty = nlohmann::json::object();
            const nlohmann::json& msg = objectOf(reply ? *reply : empty, "msg");
            Members members;
            members.userInfo = UserInfo::parseWithFamilyMemeberArray(arrayOf(msg, "list"));
            if (msg.contains("frole"))
                members.frole = msg["frole"];
            success(members);
        },
        std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyManageMemberWithAction(const std::string& action, int64_t familyId,
                                                          int64_t manageUid, JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(urls().buildGetManageFamilyUrlStringWithAct(action, uid(), sid(), familyId, manageUid), 13,
                         std::move(success), std::move(failure));
}

void VLHTTPFamilyModel::applyFamilyWithfid(int64_t fid, JsonSuccess success, Failure failure) {
    if (!LoginManager::defaultManager().isLogin())
        return;
    fetchJsonDataWithURL(urls().buildApplyFamilyUrlStringWithUid(uid(), sid(), fid), 15, std::move(success),
                         std::move(failure));
}

void VLHTTPFamilyModel::cancelApplyFamilyWithfid(int64_t fid, JsonSuccess success, Failure failure) {
    if (!LoginManager::defaultManager().isLogin())
        return;
    fetchJsonDataWithURL(urls().buildCancelApplyFamilyUrlStringWithUid(uid(), sid(), fid), 16, std::move(success),
                         std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyApplyListWithFid(int64_t fid, ValueSuccess success, Failure failure) {
    fetchPart(urls().buildGetFamilyApplyWithFid(fid, uid(), sid()), 18, "ulist", std::move(success),
              std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyLeaderTransferWithFid(const std::string& fid, const std::string& toUid,
                                                         const std::string& name, const std::string& phone,
                                                         const std::string& qq, const std::string& reason,
                                                         JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(
        urls().buildGetFamilyLeaderTransferUrlStringWith(fid, uid(), sid(), toUid, name, phone, qq, reason), 27,
        std::move(success), std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyArchievementWithFamilyId(int64_t familyId, ValueSuccess success,
                                                            Failure failure) {
    fetchPart(urls().buildGetFamilyArchievementUrlStringWithFamilyId(familyId), 19, "msg", std::move(success),
              std::move(failure));
}

void VLHTTPFamilyModel::fetchNoticeInfoWithNid(int64_t nid, JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(urls().buildGetNoticeUrlStringWithNid(nid), 0, std::move(success), std::move(failure));
}
