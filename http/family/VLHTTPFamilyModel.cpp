/*
 * Sends the family requests and shapes their replies for the screens. Plain requests go straight
 * to fetchJsonDataWithURL with a kind number and return the reply as it came; fetchPart cuts out
 * one value, and fetchReply guarantees an object to the functions that build lists and boards from
 * it. The two upload roads, one for the family picture and one for a post's zipped pictures, use
 * VLHTTPManager directly and therefore read the status and handle a lost login themselves. Uid and
 * sid are read from the login manager whenever an address is built.
 */
#include "http/family/VLHTTPFamilyModel.h"

#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/Tools/VLFileManager.h"
#include "base/category/NSJSONSerialization.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSNotificationCenter.h"

namespace {

const VLFamilyUrlUtil& familyUrls() {
    return VLUrlUtilFactory::defaultFamilyUrlUtil();
}

// Read anew for each address and not kept in the model, so a change of login shows in the next
// request.
std::string familyCallerUid() {
    return LoginManager::defaultManager().getUID();
}

std::string familyCallerSid() {
    return LoginManager::defaultManager().getSID();
}

constexpr const char* kCreateFailed = "创建家族失败，请稍后再试";
constexpr const char* kUpdateFailed = "家族信息修改失败，请稍后再试";

// The text a refused creation or editing shows; empty for success (200).
std::string refusalText(bool creating, int64_t status, const nlohmann::json& reply) {
    // An empty text is the mark of success that uploadFamilyPicture tests for.
    if (status == 200)
        return {};
    // The same number can mean different things on the two roads: 606 is a taken badge when
    // creating, but a missing leader's right when editing. The two switches can't be merged.
    if (creating) {
        switch (status) {
        case 602: return "您已有创建家族的申请，不能重复申请";
        case 603: return "您已加入家族，请退出后再创建";
        // The one case whose text comes from the reply itself and not from this table.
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

// Hands on the value under key alone. The key is kept as a bare pointer until the reply arrives,
// so it must be a literal or something else that lives as long.
void VLHTTPFamilyModel::fetchPart(const std::string& url, int urlType, const char* key, ValueSuccess success,
                                  Failure failure) {
    fetchJsonDataWithURL(
        url, urlType,
        [key, success = std::move(success)](const std::optional<nlohmann::json>& reply) {
            if (!success)
                return;
            // A reply that is missing, not an object or without the key gives a null JSON value
            // through success. With key "ulist", {"ulist":[1]} gives [1] and {} gives null.
            success(reply && reply->is_object() && reply->contains(key) ? (*reply)[key] : nlohmann::json());
        },
        std::move(failure));
}

// Shared by creation and editing, where kind picks the failure text and the refusal table. The
// upload doesn't pass through fetchJsonDataWithURL, so parsing, status and lost login are dealt
// with in the callback below.
void VLHTTPFamilyModel::uploadFamilyPicture(Upload kind, const std::string& url, const std::string& imageData,
                                            UploadSuccess success, Failure failure) {
    const bool creating = kind == Upload::Create;
    // The callbacks are captured by copy, not moved, because both the success and the failure
    // function need failure.
    VLHTTPManager::defaultManager().GetRequestUploadFile(
        url, imageData,
        [creating, url, success, failure](const std::string& text) {
            auto parsed = NSJSONSerialization::ObjectWithString(text);
            if (parsed.error) {
                // Told as a lost reply is: the form leaves the failure to this road.
                VLAlertView::showErrorHUD(creating ? kCreateFailed : kUpdateFailed);
                if (failure)
                    failure(parsed.error);
                return;
            }
            if (!parsed.value || !parsed.value->is_object() || !success)
                return;
            const int64_t status = integerOf(*parsed.value, "status");
            // The notification goes out before the logout, and the feedback with the address
            // follows it. The return then ends the answer: neither success nor failure is called
            // for 1002.
            if (status == 1002) {
                // Logged out without asking whether anyone is logged in, as the upload road always has.
                NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginOutTime");
                auto& login = LoginManager::defaultManager();
                login.logout();
                login.sendLoginErrorFeedbackWithUrlString(url);
                return;
            }
            std::string refusal = refusalText(creating, status, *parsed.value);
            // A refusal arrives through success, not failure. Creating with status 605 gives no
            // reply and the text about the taken name; status 200 gives the reply and an empty
            // text.
            success(refusal.empty() ? UploadAnswer{parsed.value, {}} : UploadAnswer{std::nullopt, refusal});
        },
        [creating, failure](const NSErrorPtr& error) {
            // The message is shown even when the caller passed no failure callback.
            VLAlertView::showErrorHUD(creating ? kCreateFailed : kUpdateFailed);
            if (failure)
                failure(error);
        });
}

void VLHTTPFamilyModel::fetchCheckCreateFamily(JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(familyUrls().buildGetCheckCreateFamilyUrlStringWithUid(familyCallerUid()), 11, std::move(success),
                         std::move(failure));
}

void VLHTTPFamilyModel::fetchCheckFamilyBadgeWithName(const std::string& value, const std::string& type,
                                                      JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(familyUrls().buildGetCheckFamilyNameBadgeUrlStringWithBadgeName(value, type), 14,
                         std::move(success), std::move(failure));
}

void VLHTTPFamilyModel::fetchCreateFamilyWithFamilyName(const std::string& name, const std::string& badge,
                                                        const std::string& intro, const std::string& leader,
                                                        const std::string& tel, const std::string& qq,
                                                        const std::string& imageData, UploadSuccess success,
                                                        Failure failure) {
    // Upload::Create selects the creation texts. Uid and sid are put into the address together
    // with the form's values, while the picture travels as the upload's data.
    uploadFamilyPicture(Upload::Create,
                        familyUrls().buildGetCreateFamilyUrlStringWithUid(familyCallerUid(), familyCallerSid(), name, badge, intro, leader, tel, qq),
                        imageData, std::move(success), std::move(failure));
}

void VLHTTPFamilyModel::fetchUpdateFamilyWithFamilyId(const std::string& familyId, const std::string& name,
                                                      const std::string& intro, const std::string& imageData,
                                                      UploadSuccess success, Failure failure) {
    // Takes the same road as creation, but Upload::Update makes a status such as 602 read as a
    // missing family and not as a pending application.
    uploadFamilyPicture(Upload::Update, familyUrls().buildGetUpdateFamilyUrlStringWithUid(familyCallerUid(), familyCallerSid(), familyId, name, intro),
                        imageData, std::move(success), std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyInfocWithfid(int64_t fid, FamilySuccess success, Failure failure) {
    fetchJsonDataWithURL(
        familyUrls().buildGetFamilyInfoUrlStringWithUid(familyCallerUid(), familyCallerSid(), fid), 1,
        [success = std::move(success)](const std::optional<nlohmann::json>& reply) {
            if (!success)
                return;
            // dic may refer to this object, so it has to live until the family is built.
            const nlohmann::json empty = nlohmann::json::object();
            const nlohmann::json& dic = reply ? *reply : empty;
            // The family is built from two separate parts of the reply, "fminfo" and "relation".
            auto family = VLFamilyInfo::familyInHomeWithDict(objectOf(dic, "fminfo"), objectOf(dic, "relation"));
            // Set afterwards because "transfer" stands at the top of the reply, outside the two
            // parts given to the builder.
            family->transfer = boolOf(dic, "transfer");
            success(family);
        },
        std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyRelation(JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(familyUrls().buildGetFamilyRelationWithUid(familyCallerUid()), 42, std::move(success), std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyMemeberWithFamilyId(int64_t familyId, int64_t page, MembersSuccess success,
                                                       Failure failure) {
    fetchJsonDataWithURL(
        familyUrls().buildGetFamilyMemeberUlrStringWithFamilyId(familyId, familyCallerUid(), familyCallerSid(), page), 0,
        [success = std::move(success)](const std::optional<nlohmann::json>& reply) {
            if (!success)
                return;
            // Kept as a named object because msg may refer into it; a temporary would be gone
            // before the list is read.
            const nlohmann::json empty = nlohmann::json::object();
            const nlohmann::json& msg = objectOf(reply ? *reply : empty, "msg");
            Members members;
            members.userInfo = UserInfo::parseWithFamilyMemeberArray(arrayOf(msg, "list"));
            // Copied as it came, whatever its type. Without the key, frole keeps the value a new
            // Members has.
            if (msg.contains("frole"))
                members.frole = msg["frole"];
            success(members);
        },
        std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyManageMemberWithAction(const std::string& action, int64_t familyId,
                                                          int64_t manageUid, JsonSuccess success, Failure failure) {
    // The action text goes into the address and decides what is done to manageUid; the kind is 13
    // for whatever action is given.
    fetchJsonDataWithURL(familyUrls().buildGetManageFamilyUrlStringWithAct(action, familyCallerUid(), familyCallerSid(), familyId, manageUid), 13,
                         std::move(success), std::move(failure));
}

void VLHTTPFamilyModel::applyFamilyWithfid(int64_t fid, JsonSuccess success, Failure failure) {
    // Stops before an address is built when nobody is logged in; the caller hears of it through
    // failure, and nothing is sent.
    if (!LoginManager::defaultManager().isLogin())
        return failUnsent(std::move(failure), notLoggedInError());
    fetchJsonDataWithURL(familyUrls().buildApplyFamilyUrlStringWithUid(familyCallerUid(), familyCallerSid(), fid), 15, std::move(success),
                         std::move(failure));
}

void VLHTTPFamilyModel::cancelApplyFamilyWithfid(int64_t fid, JsonSuccess success, Failure failure) {
    // The same check as for applying: cancelling needs the login too.
    if (!LoginManager::defaultManager().isLogin())
        return failUnsent(std::move(failure), notLoggedInError());
    fetchJsonDataWithURL(familyUrls().buildCancelApplyFamilyUrlStringWithUid(familyCallerUid(), familyCallerSid(), fid), 16, std::move(success),
                         std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyApplyListWithFid(int64_t fid, ValueSuccess success, Failure failure) {
    // The caller gets the "ulist" value alone, or null when the reply has none.
    fetchPart(familyUrls().buildGetFamilyApplyWithFid(fid, familyCallerUid(), familyCallerSid()), 18, "ulist", std::move(success),
              std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyLeaderTransferWithFid(const std::string& fid, const std::string& toUid,
                                                         const std::string& name, const std::string& phone,
                                                         const std::string& qq, const std::string& reason,
                                                         JsonSuccess success, Failure failure) {
    // The address builder takes the new leader's values after the caller's uid and sid, so its
    // order differs from this method's parameters.
    fetchJsonDataWithURL(
        familyUrls().buildGetFamilyLeaderTransferUrlStringWith(fid, familyCallerUid(), familyCallerSid(), toUid, name, phone, qq, reason), 27,
        std::move(success), std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyArchievementWithFamilyId(int64_t familyId, ValueSuccess success,
                                                            Failure failure) {
    // The address needs the family id alone, so this works whatever the login state.
    fetchPart(familyUrls().buildGetFamilyArchievementUrlStringWithFamilyId(familyId), 19, "msg", std::move(success),
              std::move(failure));
}

void VLHTTPFamilyModel::fetchNoticeInfoWithNid(int64_t nid, JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(familyUrls().buildGetNoticeUrlStringWithNid(nid), 0, std::move(success), std::move(failure));
}

// Gives build an object in every case: a missing reply, an array or a plain value becomes {}. The
// methods built on it can look up keys without testing the type first, and an empty reply turns
// into empty lists, not a failure.
void VLHTTPFamilyModel::fetchReply(const std::string& url, int urlType, ValueSuccess build, Failure failure) {
    fetchJsonDataWithURL(
        url, urlType,
        [build = std::move(build)](const std::optional<nlohmann::json>& reply) {
            if (build)
                build(reply && reply->is_object() ? *reply : nlohmann::json::object());
        },
        std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyDynamicWithPage(uint64_t page, int64_t tm, FeedSuccess success,
                                                   Failure failure) {
    // The builder expects tm before page, the reverse of this method's parameters, and a signed
    // page, hence the cast.
    fetchReply(familyUrls().buildGetFamilyDynamicUrlStringWithUid(familyCallerUid(), familyCallerSid(), tm, static_cast<int64_t>(page)), 0,
               [success = std::move(success)](const nlohmann::json& reply) {
                   if (!success)
                       return;
                   Feed feed;
                   feed.list = VLFamilyDynamicInfo::familyDynamicInfoArrayWithArray(arrayOf(reply, "list"));
                   // Present only for some replies as far as this code assumes; without it
                   // myfamily keeps its initial value.
                   if (reply.contains("myfamily"))
                       feed.myfamily = reply["myfamily"];
                   success(feed);
               },
               std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyHomeDynamicWithFid(int64_t fid, int64_t page, int64_t type,
                                                      PostsSuccess success, Failure failure) {
    // Here page comes before type, in the same order as the method's parameters.
    fetchReply(familyUrls().buildGetFamilyHomeDynamicUrlStringWithUid(familyCallerUid(), familyCallerSid(), fid, page, type), 0,
               [success = std::move(success)](const nlohmann::json& reply) {
                   if (!success)
                       return;
                   std::vector<std::shared_ptr<VLFamilyHomeDynamicInfo>> posts;
                   // Posts refer to data kept once per reply, so each is built with the shared
                   // "fminfo" and "userlist". Entries that aren't objects are skipped: three
                   // entries with one null among them give two posts.
                   for (const auto& post : arrayOf(reply, "actlist"))
                       if (post.is_object())
                           posts.push_back(VLFamilyHomeDynamicInfo::familyDynamicInfoWithDic(
                               post, objectOf(reply, "fminfo"), objectOf(reply, "userlist")));
                   success(posts);
               },
               std::move(failure));
}

void VLHTTPFamilyModel::fetchOneFamilyHomeDynamicWithDid(const std::string& did, PostSuccess success,
                                                         Failure failure) {
    fetchReply(familyUrls().buildGetOneFamilyHomeDynamicUrlStringWithUid(familyCallerUid(), familyCallerSid(), did), 0,
               [success = std::move(success)](const nlohmann::json& reply) {
                   if (success)
                       success(VLFamilyHomeDynamicInfo::familyDynamicInfoWithDic(reply));
               },
               std::move(failure));
}

void VLHTTPFamilyModel::deleteFamilyHomeDynamicWithdid(int64_t did, JsonSuccess success, Failure failure) {
    // Deleting, marking as top and cancelling the mark share kind 22; the address alone tells them
    // apart, so code that goes by the kind sees one operation.
    fetchJsonDataWithURL(familyUrls().buildDeleteFamilyHomeDynamicUrlStringWithUid(familyCallerUid(), familyCallerSid(), did), 22,
                         std::move(success), std::move(failure));
}

void VLHTTPFamilyModel::markTopFamilyHomeDynamicWithdid(int64_t did, JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(familyUrls().buildMarkTopFamilyHomeDynamicUrlStringWithUid(familyCallerUid(), familyCallerSid(), did), 22,
                         std::move(success), std::move(failure));
}

void VLHTTPFamilyModel::cancelTopFamilyHomeDynamicWithdid(int64_t did, JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(familyUrls().buildCancelTopFamilyHomeDynamicUrlStringWithUid(familyCallerUid(), familyCallerSid(), did), 22,
                         std::move(success), std::move(failure));
}

// Posts text alone or text with pictures. With a picture folder, its jpg files are zipped to a
// fixed place, the zip's size goes into the address, and uploadPicturePack sends it. The login is
// checked first, so no file is touched while nobody is logged in.
void VLHTTPFamilyModel::postFamilyDynamicWithfid(int64_t fid, const std::string& content,
                                                 const std::string& picPackPath, JsonSuccess success,
                                                 Failure failure) {
    if (!LoginManager::defaultManager().isLogin())
        return failUnsent(std::move(failure), notLoggedInError());
    // A path that is given but doesn't exist is treated like no path: the text is still posted,
    // with false and size 0 in the address.
    if (picPackPath.empty() || !VLFileManager::fileIsExit(picPackPath)) {
        fetchJsonDataWithURL(familyUrls().buildPostFamilyDynamicUrlStringWithUid(familyCallerUid(), familyCallerSid(), fid, content, false, 0),
                             25, std::move(success), std::move(failure));
        return;
    }
    const std::string packFolder = VLFileManager::getPathWithType(4) + "/TempPicPack";
    const std::string pack = packFolder + "/picpack.zip";
    VLFileManager::makeDir(packFolder);
    // The pack has the same name for each post, so a zip left by an earlier one is removed before
    // the new one is made.
    VLFileManager::deleteFile(pack);
    // Only files found as "jpg" go into the pack. A folder without them fails below and isn't
    // posted as text alone.
    auto pictures = VLFileManager::findFiles(picPackPath, "jpg");
    // A post screen waits for one of its blocks: a pack that cannot be made says so.
    if (!pictures || pictures->empty() || !VLFileManager::ZIPCompress(*pictures, pack)) {
        if (failure)
            DispatchQueue::main()->async(
                [failure] { failure(NSError::make(kPackFailed, kPackFailedCode, kPackFailed)); });
        return;
    }
    // Measured after the compression because the address states the size of the finished zip.
    const int size = static_cast<int>(VLFileManager::getFileSize(pack));
    // The folder is passed along besides the zip, since it is removed once the service has taken
    // the post.
    uploadPicturePack(familyUrls().buildPostFamilyDynamicUrlStringWithUid(familyCallerUid(), familyCallerSid(), fid, content, true, size), pack,
                      picPackPath, std::move(success), std::move(failure));
}

// Sends the zip and judges the reply by its status, as this road bypasses fetchJsonDataWithURL.
// pack is the file sent; pictures is the folder to delete afterwards, and it goes only when the
// status is 200.
void VLHTTPFamilyModel::uploadPicturePack(const std::string& url, const std::string& pack,
                                          const std::string& pictures, JsonSuccess success, Failure failure) {
    VLHTTPManager::defaultManager().GetRequestUploadFile(
        url, pack, VLProgressDelegate(),
        [url, pictures, success, failure](const std::string& text) {
            auto parsed = NSJSONSerialization::ObjectWithString(text);
            if (parsed.error) {
                if (failure)
                    failure(parsed.error);
                return;
            }
            const nlohmann::json reply = parsed.value ? *parsed.value : nlohmann::json();
            const int64_t status = integerOf(reply, "status");
            // Unlike the family picture's road, this one doesn't return after the logout. A 1002
            // goes on to the branches below and reaches failure with the service's text, so the
            // post screen gets its answer.
            if (status == 1002) {
                NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginOutTime");
                auto& login = LoginManager::defaultManager();
                login.logout();
                login.sendLoginErrorFeedbackWithUrlString(url);
            }
            if (status == 200) {
                // Success is told first and the folder deleted after it, so the callback can still
                // read the pictures. The deletion happens even without a success callback.
                if (success)
                    success(reply);
                VLFileManager::deleteFile(pictures);
            } else if (failure) {
                // The service's "msg" serves as both the error's domain and its description, with
                // the status as its code.
                failure(NSError::make(stringOf(reply, "msg"), status, stringOf(reply, "msg")));
            }
        },
        // The pictures stay after a failed transfer, so the post can be sent again.
        [failure](const NSErrorPtr& error) {
            if (failure)
                failure(error);
        });
}

void VLHTTPFamilyModel::fetchFamilyDynamicCommentWithAid(int64_t aid, CommentsSuccess success, Failure failure) {
    // The address holds only aid, so comments can be read without a login, unlike posting or
    // deleting them below.
    fetchReply(familyUrls().buildGetFamilyDynamicCommentUrlStringWithAid(aid), 0,
               [success = std::move(success)](const nlohmann::json& reply) {
                   if (!success)
                       return;
                   std::vector<std::shared_ptr<VLFamilyDynamicCommentInfo>> comments;
                   // Non-object entries are left out, so the number of comments can be smaller
                   // than the length of "list".
                   for (const auto& comment : arrayOf(reply, "list"))
                       if (comment.is_object())
                           comments.push_back(VLFamilyDynamicCommentInfo::dynamicCommentInfoWithDic(comment));
                   success(comments);
               },
               std::move(failure));
}

void VLHTTPFamilyModel::postFamilyDynamicCommentWithAid(int64_t aid, const std::string& tid,
                                                        const std::string& content, JsonSuccess success,
                                                        Failure failure) {
    if (!LoginManager::defaultManager().isLogin())
        return failUnsent(std::move(failure), notLoggedInError());
    // The builder takes content before tid, while this method takes tid first. Both are strings,
    // so a mix-up would compile.
    fetchJsonDataWithURL(familyUrls().buildPostFamilyDynamicCommentUrlStringWithUid(familyCallerUid(), familyCallerSid(), aid, content, tid), 23,
                         std::move(success), std::move(failure));
}

void VLHTTPFamilyModel::deleteFamilyDynamicCommentWithAid(int64_t aid, JsonSuccess success, Failure failure) {
    // Checked here as for posting; a refused call ends in failure without a request.
    if (!LoginManager::defaultManager().isLogin())
        return failUnsent(std::move(failure), notLoggedInError());
    fetchJsonDataWithURL(familyUrls().buildDeleteFamilyDynamicCommentUrlStringWithUid(familyCallerUid(), familyCallerSid(), aid), 24,
                         std::move(success), std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyWorkListWithfid(int64_t fid, int64_t page, WorksSuccess success,
                                                   Failure failure) {
    fetchReply(familyUrls().buildGetFamilyWorkListUrlStringWithFid(fid, page), 0,
               [success = std::move(success)](const nlohmann::json& reply) {
                   if (!success)
                       return;
                   std::vector<std::shared_ptr<OpusInfo>> works;
                   // Works are built with the family-home variant of the OpusInfo builder, and
                   // entries that aren't objects are skipped.
                   for (const auto& work : arrayOf(reply, "workList"))
                       if (work.is_object())
                           works.push_back(OpusInfo::opusInfoInFamilyHomeWithDictionary(work));
                   success(works);
               },
               std::move(failure));
}

void VLHTTPFamilyModel::fetchRecFamilyWorkWithFid(int64_t fid, int64_t wid, JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(familyUrls().buildGetFamilyRecFamilyWorkUrlStringWith(fid, familyCallerUid(), familyCallerSid(), wid), 26,
                         std::move(success), std::move(failure));
}

namespace {

// A builder that returns no list is turned into an empty one, so boards and search results need no
// further test.
VLHTTPFamilyModel::Families familiesOf(const nlohmann::json& list) {
    return VLFamilyInfo::familyInfoArrayWithDictArray(list).value_or(VLHTTPFamilyModel::Families());
}

} // namespace

// Fetches one board; type selects its address and is also kept for the reply, where it decides
// whether the user's own place is read.
void VLHTTPFamilyModel::fetchFamilyRankWithFid(int64_t fid, int type, BoardSuccess success, Failure failure) {
    // A kind without a board has no address: the request manager fails it as an empty URL.
    fetchReply(familyUrls().buildGetFamilyRankUrlStringWithFid(fid, type).value_or(""), 0,
               [type, success = std::move(success)](const nlohmann::json& reply) {
                   if (!success)
                       return;
                   const nlohmann::json& msg = objectOf(reply, "msg");
                   Board board;
                   board.ph = familiesOf(arrayOf(msg, "ph"));
                   // The newest families of the hour name no place of the user's own.
                   if (type == 2) {
                       success(board);
                       return;
                   }
                   const nlohmann::json& mine = objectOf(msg, "myph");
                   // An absent or empty "myph" leaves board.myph unset, which tells a screen that
                   // there is no own place to show.
                   if (!mine.empty())
                       board.myph = VLFamilyInfo::initWithDict(mine);
                   success(board);
               },
               std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyRankList(JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(familyUrls().buildGetFamilyRankUrlString(), 0, std::move(success), std::move(failure));
}

// Reads one page of the total ranking. Its entries have their own builder,
// initWithTotalRankListDict, while the user's own place uses the general initWithDict.
void VLHTTPFamilyModel::fetchFamilyRankTotalListWithFid(int64_t fid, int64_t page, int64_t pageSize,
                                                        std::function<void(const TotalBoard& board)> success,
                                                        Failure failure) {
    fetchReply(familyUrls().buildGetFamilyHotOfTotalStringWithFid(fid, page, pageSize), 1,
               [success = std::move(success)](const nlohmann::json& reply) {
                   if (!success)
                       return;
                   const nlohmann::json& msg = objectOf(reply, "msg");
                   TotalBoard board;
                   // Tells a missing list from an empty one: {"ph":[]} gives a list with no
                   // families, and a msg without "ph" leaves board.ph unset.
                   if (msg.contains("ph")) {
                       board.ph = Families();
                       for (const auto& entry : arrayOf(msg, "ph"))
                           if (entry.is_object())
                               board.ph->push_back(VLFamilyInfo::initWithTotalRankListDict(entry));
                   }
                   // Only an object counts as a place. In contrast to the single boards above, an
                   // empty object still builds a family here.
                   if (msg.contains("myph") && msg["myph"].is_object())
                       board.myph = VLFamilyInfo::initWithDict(msg["myph"]);
                   success(board);
               },
               std::move(failure));
}

void VLHTTPFamilyModel::fetchSearchFamilyListWithKeyWord(const std::string& keyword,
                                                         std::function<void(const SearchResult& result)> success,
                                                         Failure failure) {
    // Whether a word was given is worked out at sending time and captured as a flag, because
    // keyword is a reference that may be gone when the reply comes.
    fetchReply(familyUrls().buildGetSearchFamilyUrlStringWithKeyWord(keyword), 0,
               [searched = !keyword.empty(), success = std::move(success)](const nlohmann::json& reply) {
                   if (!success)
                       return;
                   SearchResult result;
                   // For an empty keyword "list" is not read, even if the reply has one; the
                   // recommendations in "reclist" are read in both cases.
                   if (searched)
                       result.list = familiesOf(arrayOf(reply, "list"));
                   result.reclist = familiesOf(arrayOf(reply, "reclist"));
                   success(result);
               },
               std::move(failure));
}

// The common road of the two seven-day lists, which differ in their address alone. A change to how
// the reply is read affects both.
void VLHTTPFamilyModel::fetchSevenDays(const std::string& url, SevenDaysSuccess success, Failure failure) {
    fetchReply(url, 0,
               [success = std::move(success)](const nlohmann::json& reply) {
                   if (!success)
                       return;
                   const nlohmann::json& msg = objectOf(reply, "msg");
                   SevenDays lists;
                   // The ranking is built only from an array; with any other type lists.ph keeps
                   // its initial value. "myph" below is handed on unparsed, whatever its type.
                   if (msg.contains("ph") && msg["ph"].is_array())
                       lists.ph = VLMoreRankInfo::moreRankInfoArrayWithDic(msg["ph"]);
                   if (msg.contains("myph"))
                       lists.myph = msg["myph"];
                   success(lists);
               },
               std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyUserPointSevenDaysListWithFid(int64_t fid, SevenDaysSuccess success,
                                                                 Failure failure) {
    // Points and wealth both need uid and sid in the address, but neither method checks the login
    // itself.
    fetchSevenDays(familyUrls().buildGetFamilyUserSevenDaysPointUrlStringWithUid(familyCallerUid(), familyCallerSid(), fid), std::move(success),
                   std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyUserWealthSevenDasyListWithFid(int64_t fid, SevenDaysSuccess success,
                                                                  Failure failure) {
    fetchSevenDays(familyUrls().buildGetFamilyUserSevenDaysWealthUrlStringWithUid(familyCallerUid(), familyCallerSid(), fid), std::move(success),
                   std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyContributionRankListWithFid(
    int64_t fid, std::function<void(const Contributions& lists)> success, Failure failure) {
    fetchReply(familyUrls().buildGetFamilyContributionRankUrlStringWithFid(fid), 0,
               [success = std::move(success)](const nlohmann::json& reply) {
                   if (!success)
                       return;
                   const nlohmann::json& msg = objectOf(reply, "msg");
                   Contributions lists;
                   // The two lists are read independently, so a reply with only "pointlist" still
                   // fills pointList and leaves wealthList as it was created.
                   if (msg.contains("wealthlist") && msg["wealthlist"].is_array())
                       lists.wealthList = VLMoreRankInfo::moreRankInfoArrayWithDic(msg["wealthlist"]);
                   if (msg.contains("pointlist") && msg["pointlist"].is_array())
                       lists.pointList = VLMoreRankInfo::moreRankInfoArrayWithDic(msg["pointlist"]);
                   success(lists);
               },
               std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyDividendRemainingWithFid(const std::string& fid, JsonSuccess success,
                                                            Failure failure) {
    // The family id is a text here and in the dividend and group message requests, while most
    // other methods take it as a number.
    fetchJsonDataWithURL(familyUrls().buildGetFamilyDividendRemainingUrlStringWith(fid, familyCallerUid(), familyCallerSid()), 1,
                         std::move(success), std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyDividendWithFid(const std::string& fid, const std::string& toUid,
                                                   const std::string& qc, const std::string& shell,
                                                   JsonSuccess success, Failure failure) {
    // The amounts are passed on as the texts received; no range or number check is made before
    // sending.
    fetchJsonDataWithURL(familyUrls().buildGetFamilyDividendUrlStringWith(fid, familyCallerUid(), familyCallerSid(), toUid, qc, shell), 28,
                         std::move(success), std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyGroupSendingWithFid(const std::string& fid, const std::string& message,
                                                       JsonSuccess success, Failure failure) {
    // The message goes into the address as one of its values, and neither an empty text nor the
    // login is checked here.
    fetchJsonDataWithURL(familyUrls().buildGetFamilyGroupSendingUrlStringWith(fid, familyCallerUid(), familyCallerSid(), message), 29,
                         std::move(success), std::move(failure));
}

void VLHTTPFamilyModel::fetchFamilyDividendRecordWith(const std::string& fid, int64_t page, int64_t pageSize,
                                                      std::function<void(const Records& records)> success,
                                                      Failure failure) {
    fetchJsonDataWithURL(
        familyUrls().buildGetFamilyDividendRecordWith(fid, familyCallerUid(), familyCallerSid(), page, pageSize), 30,
        [success = std::move(success)](const std::optional<nlohmann::json>& reply) {
            if (!success)
                return;
            // A reply without "msg" answers with nullopt through success, so the caller must test
            // the records before using them; failure is left to the request itself.
            if (!reply || !reply->is_object() || !reply->contains("msg"))
                return success(std::nullopt);
            success(VLFamilyDividendReocdInfo::recordInfoArrayWithReocrdDicArray((*reply)["msg"]));
        },
        std::move(failure));
}
