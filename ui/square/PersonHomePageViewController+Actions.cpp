// The home page's buttons: on the own page editing the profile, adding a
// picture to the album and deleting works; on another user's page following
// and chatting; on every page the share.

#include "ui/square/PersonHomePageViewController.h"

#include "app/neighbours/ISendMessageViewController.h"
#include "app/neighbours/IShareManager.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "base/Tools/BeltoLog.h"
#include "base/Tools/VLLog.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/ModelReader.h"
#include "base/model/UserInfo.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Category/UIImagePickerController+Extened.h"
#include "ui/Common/Views/VLShareClientCheck.h"
#include "ui/square/HomePageDataManager.h"

namespace {

// These indexes follow the order of the titles in upPicBtnClick's sheet: 0 is the camera entry, 1
// the album entry. Reordering the titles there means changing the numbers here.
constexpr long kTakePhotoIndex = 0;
constexpr long kAlbumIndex = 1;
// On the 0 to 1 scale of UIImageJPEGRepresentation, so 0.1 gives up much detail for a small
// upload.
constexpr double kPictureQuality = 0.1;
constexpr uint64_t kShareAction = 5005;
// The statistics' platform numbers.
constexpr int kStatWeChatFriend = 0;
constexpr int kStatWeChatTimeline = 1;
constexpr int kStatWeibo = 2;
constexpr int kStatQzone = 3;
constexpr int kStatQQ = 4;
constexpr int kWebPageShare = 2;

// Does nothing when either side is missing, so callers can pass navigationController() and a
// factory's result without testing them first.
void pushOnRoot(UINavigationController* nav, const std::shared_ptr<UIViewController>& screen) {
    if (nav && screen)
        nav->pushViewController(screen, true);
}

} // namespace

// Own page.

void PersonHomePageViewController::editInfoBtnClick() {
    pushOnRoot(navigationController(), VLNeighbours::shared().makeChangePersonalInfoViewController());
}

// The page is the sheet's delegate, so the choice comes back in clickedButtonAtIndex.
void PersonHomePageViewController::upPicBtnClick() {
    auto sheet =
        std::make_shared<UIActionSheet>("选取图片", std::static_pointer_cast<UIActionSheetDelegate>(self()),
                                        "取消", "", std::vector<std::string>{"立刻拍照", "上传相册照片"});
    sheet->showInView(view());
}

// A device without a camera gets the photo library for the camera entry too, since a picker cannot
// be shown with a source that is unavailable. An index other than the two known ones opens
// nothing.
void PersonHomePageViewController::clickedButtonAtIndex(UIActionSheet&, long buttonIndex) {
    if (buttonIndex == kTakePhotoIndex)
        presentPicker(
            UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::Camera)
                ? UIImagePickerControllerSourceType::Camera
                : UIImagePickerControllerSourceType::PhotoLibrary);
    else if (buttonIndex == kAlbumIndex)
        presentPicker(UIImagePickerControllerSourceType::PhotoLibrary);
}

// Editing stays off, which fits didFinishPickingMediaWithInfo: it reads the original image and
// would pass over an edited one. The answer arrives there because the page is the picker's
// delegate.
void PersonHomePageViewController::presentPicker(UIImagePickerControllerSourceType source) {
    auto picker = std::make_shared<UIImagePickerController>();
    picker->setSourceType(source);
    picker->setAllowsEditing(false);
    updateNavgationBarUI(*picker);
    picker->setDelegate(std::static_pointer_cast<UIImagePickerControllerDelegate>(self()));
    presentViewController(picker, true);
}

// The picker is closed first, whatever was picked. The entry for the original image can be absent
// or hold null, and then nothing is uploaded.
void PersonHomePageViewController::didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                                 const UIImagePickerInfo& info) {
    picker.dismissViewControllerAnimated(true);
    auto original = info.find(UIImagePickerControllerOriginalImage);
    if (original != info.end() && original->second)
        uploadPicture(original->second);
}

// The upload holds nothing of the page: its HUDs show also after the page was left.
void PersonHomePageViewController::uploadPicture(const std::shared_ptr<UIImage>& image) {
    // Encoding can fail. Leaving before the loading HUD is shown means that no HUD stays up for a
    // request that was never sent.
    auto jpeg = UIImageJPEGRepresentation(image, kPictureQuality);
    if (!jpeg)
        return;
    VLAlertView::showLoadingHUD(std::string("正在上传用户照片，请骚等..."));
    // The string is built from the byte range, not from a C string, so zero bytes inside the JPEG
    // do not cut it short.
    VLHTTPFactory::defaultUserModel().uploadUserPicWithData(
        std::string(jpeg->begin(), jpeg->end()),
        [](const std::optional<nlohmann::json>&) { VLAlertView::showSuccessHUD("上传成功"); },
        [](const NSErrorPtr&) { VLAlertView::showFetchError(); });
}

// The row is worked out from the button's tag, which listCell sets to kDeleteTagBase + row: a tag
// of kDeleteTagBase + 3 means row 3. The range check drops a tap whose tag no longer fits the
// list.
void PersonHomePageViewController::deleteOpusClick(UIButton& sender) {
    const long index = sender.tag() - kDeleteTagBase;
    const auto& works = *m_hpDataMgr->getOpusInfoList();
    if (index < 0 || index >= static_cast<long>(works.size()))
        return;
    // A copy, because the list can be replaced or shortened while the question is open, and a
    // reference into it would then dangle.
    nlohmann::json work = works[static_cast<size_t>(index)];
    const std::string title = ModelReader::decoded(work, "title").value_or("");
    auto screen = self();
    // The callback owns the page through screen, so the page is still there when the answer comes.
    // Button 1 confirms; another answer deletes nothing.
    VLAlertView::shareAlertView().showChoiceAlert(
        "是否确认删除作品《" + title + "》", "删除", [screen, index, work](long button) {
            if (button == 1)
                screen->deleteOpus(static_cast<size_t>(index), work);
        });
}

// Accepts an id sent as a whole number or as a string, and of those only a value above 0. A
// missing id, a null, a fraction such as 4.5, a 0 or a negative number gives nullopt.
std::optional<int64_t> PersonHomePageViewController::workIdOf(const nlohmann::json& work) {
    const auto* id = ModelReader::find(work, "id");
    if (!id || !(id->is_number_integer() || id->is_string()))
        return std::nullopt;
    const int64_t wid = ModelReader::integer(work, "id");
    return wid > 0 ? std::optional<int64_t>(wid) : std::nullopt;
}

// A work without an id cannot be named to the service, so nothing is sent.
void PersonHomePageViewController::deleteOpus(size_t, const nlohmann::json& work) {
    const auto id = workIdOf(work);
    if (!id)
        return;
    const int64_t wid = *id;
    VLAlertView::showLoadingHUD(std::string("删除中"));
    // Both callbacks share ownership of the page, since the reply may come after the person has
    // left it and still changes the list and the table.
    auto screen = self();
    VLHTTPFactory::defaultWorkModel().deleteMyOpus(
        std::to_string(wid),
        [screen, work, wid](const std::optional<nlohmann::json>&) {
            VLAlertView::showSuccessHUD("删除成功");
            screen->removeDeletedOpus(work, wid, true);
        },
        [screen, work, wid](const NSErrorPtr& error) {
            // 402: the service no longer has the work; it is gone all the same.
            if (!error || error->code != 402)
                return;
            // The row is removed just as after a success, but with false, so the works count shown
            // on the segment is left as it is.
            VLAlertView::showSuccessHUD("删除成功");
            screen->removeDeletedOpus(work, wid, false);
        });
}

// The row is found again by its dictionary: rows may have moved while the
// request ran.
void PersonHomePageViewController::removeDeletedOpus(const nlohmann::json& work, int64_t wid,
                                                     bool lowerCount) {
    // Compares whole dictionaries and erases the first equal one. When none is left, say because
    // the list was loaded anew, the erase is skipped and the later steps still run.
    auto works = m_hpDataMgr->getOpusInfoList();
    auto found = std::find(works->begin(), works->end(), work);
    if (found != works->end())
        works->erase(found);
    // Has to follow the erase: the row count comes from the list, and the reload lets listCell
    // give the delete buttons tags that match the shifted rows.
    reloadTable();
    if (lowerCount) {
        // The new number is stored in the user before updateSegmentCount, which builds its titles
        // from that same user.
        auto user = m_hpDataMgr->getUserInfo();
        user->works = user->works - 1;
        updateSegmentCount();
    }
    VLNeighbours::shared().deleteMyOpusByOnline(wid);
}

// Follow state.

void PersonHomePageViewController::setPayattImage(const std::string& name) {
    // The name is kept even while there is no button yet to show the picture.
    m_payattImageName = name;
    if (m_leftBtn)
        m_leftBtn->setImage(UIImage::imageNamed(name), UIControlStateNormal);
}

// Settles what the left button shows at the start. Logged out, it stays as initBottomButton made
// it; on the own page it gets the edit title; on another user's page the service is asked whether
// that user is followed.
void PersonHomePageViewController::checkPayatt(const std::string& uid) {
    auto& login = LoginManager::defaultManager();
    if (!login.isLogin())
        return;
    // The test for an empty login uid keeps an empty page uid from passing as the own page.
    if (!login.getUID().empty() && login.getUID() == uid) {
        m_leftBtn->setTitle("编辑资料", UIControlStateNormal);
        return;
    }
    // The button shows "not followed" until the service answers. A msg of 1 turns the picture and
    // m_alreadyPayatt together; they must agree, because focusBtnClick picks its request by the
    // flag.
    setPayattImage("nowplaying_payatt_no");
    auto screen = self();
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        VLUrlUtilFactory::defaultFansAndPayattUrlUtil().buildCheckPayattExistURLString(login.getUID(),
                                                                                       login.getSID(), uid),
        0,
        [screen](const std::optional<nlohmann::json>& reply) {
            if (reply && ModelReader::integer(*reply, "msg") == 1) {
                screen->setPayattImage("nowplaying_payatt_yes");
                screen->m_alreadyPayatt = true;
            }
        },
        [screen](const NSErrorPtr&) { screen->setPayattImage("nowplaying_payatt_no"); });
}

// Returns true when the caller must stop. The question is answered later and leads only to the
// login screen, so the interrupted action is not resumed: after logging in, the person taps the
// button again.
bool PersonHomePageViewController::askLoginWhenLoggedOut() {
    if (LoginManager::defaultManager().isLogin())
        return false;
    auto screen = self();
    VLAlertView::shareAlertView().showChoiceAlert(kLoginQuestion, [screen](long button) {
        if (button == 1)
            pushOnRoot(screen->navigationController(), VLNeighbours::shared().makeLoginViewController());
    });
    return true;
}

// Toggles between following and unfollowing by m_alreadyPayatt. Flag and picture change only once
// a request has succeeded, so after a failure the next tap sends the same request again.
void PersonHomePageViewController::focusBtnClick() {
    if (askLoginWhenLoggedOut())
        return;
    auto& login = LoginManager::defaultManager();
    auto& urls = VLUrlUtilFactory::defaultFansAndPayattUrlUtil();
    auto screen = self();
    if (m_alreadyPayatt) {
        VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
            urls.buildCancelPayattURLString(m_curUID, login.getUID(), login.getSID()), 72,
            [screen](const std::optional<nlohmann::json>&) {
                screen->m_alreadyPayatt = false;
                screen->setPayattImage("nowplaying_payatt_no");
                VLAlertView::showSuccessHUD("取消关注成功");
            },
            [](const NSErrorPtr&) { VLLOG("取消关注失败!"); });
        return;
    }
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        urls.buildPayattURLString(m_curUID, login.getUID(), login.getSID()), 71,
        [screen](const std::optional<nlohmann::json>&) {
            VLLOG("关注成功");
            screen->m_alreadyPayatt = true;
            screen->setPayattImage("nowplaying_payatt_yes");
            VLAlertView::showSuccessHUD("关注成功");
        },
        [](const NSErrorPtr&) { VLLOG("关注失败"); });
}

void PersonHomePageViewController::sendMessageBtnClick() {
    if (askLoginWhenLoggedOut())
        return;
    auto owner = m_hpDataMgr->getUserInfo();
    // A uid of 0 means the owner's data has not arrived, and a chat needs to know its partner.
    if (owner->uid == 0) {
        VLAlertView::shareAlertView().showTipAlert("数据获取失败");
        return;
    }
    // The factory hands out a plain view controller, so the partner is set through the interface,
    // and before the push, so that the screen opens with its user known.
    auto chat = VLNeighbours::shared().makeSendMessageViewController();
    if (auto screen = std::dynamic_pointer_cast<ISendMessageViewController>(chat))
        screen->setUserInfo(owner);
    pushOnRoot(navigationController(), chat);
}

// Share.

void PersonHomePageViewController::shareUserClick() {
    // The sheet is a square as wide as the screen whose top lies 320 points above the bottom: on a
    // 320 by 568 screen it starts at y 248 and ends at the lower edge.
    const double width = UIScreen::mainScreen().bounds().size.width;
    const double height = UIScreen::mainScreen().bounds().size.height;
    auto sheet = std::make_shared<VLActionSheet>(CGRectMake(0, height - 320, width, width), 2);
    // Pictures and titles are paired by position, and didSelectItem passes the tapped position on
    // unchanged. A new order therefore has to be made in both lists and agree with
    // VLShareClientCheck.
    sheet->setContentWithImageArray({"weixinShare", "weixinFriendsShare", "qqFriend", "qqZone", "sinaShare"},
                                    {"微信好友", "微信朋友圈", "QQ好友", "QQ空间", "新浪微博"});
    sheet->setDelegate(std::static_pointer_cast<VLActionSheetDelegate>(self()));
    sheet->showInView(view());
}

// Three callbacks serve the five entries: the two WeChat entries and the two QQ entries differ
// only in the bool they pass.
void PersonHomePageViewController::didSelectItem(VLActionSheet&, long index) {
    VLShareClientCheck::shareToItem(index, {[this](bool toFriend) { shareUseWeiXinWithFriends(toFriend); },
                                            [this](bool toZone) { shareUseTencentToZone(toZone); },
                                            [this] { shareUseSina(); }});
}

// The own page takes the nickname from the login; another user's page uses the name given to
// loadDataWithUID, which is empty when the caller had none.
std::string PersonHomePageViewController::shareText() const {
    if (isMineHomePage())
        return "这是我在澜韵的昵称:" + LoginManager::defaultManager().getNickName() +
               ",求鲜花，求关注(@澜韵：)。";
    return "强烈推荐澜韵里的@" + m_curNickName + "，快来关注他吧！(@澜韵：)。";
}

// The service's public home on its web site, the same for every user.
std::string PersonHomePageViewController::shareLink() {
    return ServiceProfile::current()->baseUrl("share") + "/";
}

// Looks in the disk cache and starts no download, so sharing does not wait for the network. An
// avatar that is unset or not cached is replaced by the default picture.
std::shared_ptr<UIImage> PersonHomePageViewController::sharePicture() const {
    const std::string pic = m_hpDataMgr->getUserInfo()->pic.value_or("");
    if (!pic.empty())
        if (auto cached = platform::WebImageCache::sharedImageCache().imageFromDiskCache(pic))
            return cached;
    return imageFromCacheWithName("defaultImage");
}

// Needs no page object, so the share callbacks can call it without capturing the page. A share
// that did not succeed is not logged.
void PersonHomePageViewController::shareFinished(bool success, int platform) {
    if (success)
        BeltoLog::sendShareLog(kShareAction, false, platform);
}

void PersonHomePageViewController::shareUseWeiXinWithFriends(bool toFriend) {
    const int platform = toFriend ? kStatWeChatFriend : kStatWeChatTimeline;
    VLNeighbours::shared().shareManager()->shareWeiXinInAPP(
        kWebPageShare, shareText(), shareLink(), "", "", sharePicture(), toFriend,
        [platform](bool success) { shareFinished(success, platform); });
}

void PersonHomePageViewController::shareUseTencentToZone(bool toZone) {
    const int platform = toZone ? kStatQzone : kStatQQ;
    // Unlike the WeChat share, this one passes the avatar's address instead of a loaded picture.
    VLNeighbours::shared().shareManager()->shareQQInAPP(
        kWebPageShare, shareText(), shareLink(), "", m_hpDataMgr->getUserInfo()->pic.value_or(""), toZone,
        [platform](bool success) { shareFinished(success, platform); });
}

// This call has no parameter for a link, so the link is written into the text itself.
void PersonHomePageViewController::shareUseSina() {
    VLNeighbours::shared().shareManager()->shareWeiBoInAPPWithText(
        shareText() + "点击查看：" + shareLink(), sharePicture(),
        [](bool success) { shareFinished(success, kStatWeibo); });
}
