/*
 * Takes the work from the upload button to the service and on to Weibo, showing each stage in one
 * popup. StartUpload() chooses the way by the work's local state: an unsaved recording goes
 * through SaveRecord(), whose finish message leads to uploadOpus(), and a saved one goes there
 * directly. The reply ends in uploadSucceeded(), which posts through ShareThread() or closes after
 * a delay, or in uploadFailed(), which makes the work a saved one again so that it can be resent.
 * The popup must exist before the upload steps run, since they use its label and bar without a
 * test.
 */
#include "ui/sing/ShareViewController.h"

#include "app/neighbours/IShareManager.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/BeltoLog.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/TimeDigits.h"
#include "base/Tools/VLFileManager.h"
#include "base/Tools/VLUmengManager.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/db/CacheManagerFactory.h"
#include "base/model/MyOpusInfo.h"
#include "http/VLHTTPFactory.h"
#include "http/music/VLHTTPMusicModel.h"
#include "http/urlutil/VLOtherUrlUtil.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/MediaInterface/CMediaSaveInterface.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/works/MyOpusManager.h"

namespace {

constexpr double kBoxWidth = 180;
constexpr double kBoxHeight = 60;
constexpr double kBoxRaise = 20;
constexpr double kCancelSide = 20;
constexpr float kSavedProgress = 0.1f;

} // namespace

// The popup is built once, hidden, and kept; later calls only bring it to the front and set the
// bar back to 0. Showing it is left to the caller.
void ShareViewController::InitProgressView() {
    if (!m_popView) {
        const CGRect bounds = view()->bounds();
        m_popView = std::make_shared<UIView>(bounds);
        m_popView->setBackgroundColor(UIColor::colorWithWhite(0, 80 / 255.0));
        m_popView->setHidden(true);
        // On a 320 by 480 view the box starts at x (320 - 180) / 2 = 70 and y (480 - 60) / 2 - 20
        // = 190.
        const CGRect boxFrame =
            CGRectMake((bounds.size.width - kBoxWidth) / 2, (bounds.size.height - kBoxHeight) / 2 - kBoxRaise,
                       kBoxWidth, kBoxHeight);
        auto box = std::make_shared<UIView>(boxFrame);
        box->setBackgroundColor(UIColor::colorWithWhite(0, 150 / 255.0));
        box->layer()->setCornerRadius(4);
        box->setClipsToBounds(true);
        m_popView->addSubview(box);
        m_progressLabel = std::make_shared<UILabel>(CGRectMake(10, 10, 160, 20));
        m_progressLabel->setTextAlignment(NSTextAlignment::Center);
        m_progressLabel->setBackgroundColor(UIColor::clearColor());
        m_progressLabel->setTextColor(UIColor::whiteColor());
        m_progressLabel->setFont(UIFont::systemFontOfSize(14));
        box->addSubview(m_progressLabel);
        m_progressView = std::make_shared<StripedProgressBar>(CGRectMake(10, 35, 160, 15));
        m_progressView->setFillColor(UIColor::whiteColor());
        box->addSubview(m_progressView);
        // The button's centre lies on the box's top right corner. It is a child of the popup, not
        // of the box, because the box clips its children and would cut off three quarters of it.
        m_cancelBtn = std::make_shared<UIButton>(
            CGRectMake(CGRectGetMaxX(boxFrame) - 10, boxFrame.origin.y - 10, kCancelSide, kCancelSide));
        m_cancelBtn->setImage(imageFromCacheWithName("close_X"), UIControlStateNormal);
        m_cancelBtn->addTarget(
            this, [this](UIControl&, UIEvent*) { cancelBtnClick(); }, UIControlEventTouchUpInside);
        m_cancelBtn->setHidden(true);
        m_popView->addSubview(m_cancelBtn);
        view()->addSubview(m_popView);
    }
    view()->bringSubviewToFront(m_popView.get());
    m_progressView->setFraction(0);
}

void ShareViewController::hidePopView() {
    if (m_popView)
        m_popView->setHidden(true);
}

// InitProgressView() comes first because both branches use the popup's parts. A work left in the
// uploading state is sent again like a saved one; in a state not named here, nothing happens.
void ShareViewController::StartUpload() {
    InitProgressView();
    if (!m_shareSongInfo)
        return;
    const int32_t state = m_shareSongInfo->eumLocalState;
    if (state == 0) {
        m_popView->setHidden(false);
        // A save cannot be cancelled: cancelBtnClick() acts only on the uploading state, so the
        // button stays hidden until then.
        m_cancelBtn->setHidden(true);
        m_progressLabel->setText(kSaving);
        SaveRecord();
    } else if (state == MyOpusInfo::kLocalStateSaved || state == MyOpusInfo::kLocalStateUploading) {
        m_popView->setHidden(false);
        m_cancelBtn->setHidden(false);
        uploadOpus();
    }
}

// The pictures of this visit go into a folder of their own, named by the
// time, so the pictures folder can take new ones. A folder of the same name
// (a retry within the second) is replaced. Nothing copied keeps the pack the
// work had.
void ShareViewController::makePicturePack() {
    const std::string folder = VLFileManager::getPathWithType(kPicturePackFolder) + "/" + CurrentTimeDigits();
    VLFileManager::deleteFile(folder);
    // A copy that fails halfway may leave some files behind, so its folder is deleted.
    if (VLFileManager::CopyDir(VLFileManager::getPathWithType(kPicturesFolder), folder))
        m_shareSongInfo->strLocalPicPack = folder;
    else
        VLFileManager::deleteFile(folder);
}

// Starts the save and returns; the outcome comes later through
// IMediaSaveProcessObserver_SaveStatusFinish(). The work's format, path and video flag are filled
// in before Save() is called.
void ShareViewController::SaveRecord() {
    const std::string stamp = CurrentTimeDigits();
    if (!m_isVideo)
        makePicturePack();
    auto& factory = CMediaModelFactory::GetInstance();
    // m_mediaSave does not own the saver. If one from an earlier try is still alive, it is
    // released before the factory makes the next.
    if (m_mediaSave.lock())
        factory.ReleaseSave();
    m_mediaSave = factory.CreateSave(m_isVideo);
    m_shareSongInfo->eumFormat = m_isVideo ? MyOpusInfo::kFormatVideoMP4 : MyOpusInfo::kFormatAudioM4A;
    const std::string path =
        VLFileManager::getPathWithType(kOpusFolder) + "/" + stamp + (m_isVideo ? ".mp4" : ".m4a");
    // The record task and the work are given the same path, named by the stamp taken at the top,
    // with the ending that fits the format.
    CRecordTask::GetInstance().m_outputPath = path;
    m_shareSongInfo->strLocalPath = path;
    m_shareSongInfo->is_video = m_isVideo;
    auto saver = m_mediaSave.lock();
    // This catches a save that is refused at once. The local state is still 0 then, so the next
    // tap on the button starts a new save.
    if (!saver || !saver->Save()) {
        hidePopView();
        VLAlertView::shareAlertView().showTipAlert(kSaveFailed);
    }
}

void ShareViewController::IMediaSaveProcessObserver_SaveProgressChanged(float progress) {
    if (m_progressView)
        m_progressView->setFraction(progress);
}

// Any status other than kFileSaveFailed counts as saved and leads straight into the upload. A
// message that finds no work or no popup is dropped.
void ShareViewController::IMediaSaveProcessObserver_SaveStatusFinish(EFileSaveStatus status, int) {
    if (!m_shareSongInfo || !m_popView)
        return;
    if (status == kFileSaveFailed) {
        hidePopView();
        VLAlertView::shareAlertView().showTipAlert(kSaveFailed);
        return;
    }
    m_shareSongInfo->eumLocalState = MyOpusInfo::kLocalStateSaved;
    // The bar goes back to a tenth, since the upload's own progress takes it over from here.
    m_progressView->setFraction(kSavedProgress);
    m_popView->setHidden(false);
    m_cancelBtn->setHidden(false);
    uploadOpus();
}

// Expects a loaded form and a built popup. Sound works get a fresh picture pack at each try,
// videos only in the video upload theme.
void ShareViewController::uploadOpus() {
    if (!m_isVideo || VLConfig::isVideoUploadTheme())
        makePicturePack();
    m_progressLabel->setText(kUploadingMedia);
    m_shareSongInfo->intro = m_textviewShare->text();
    // This has to be set before the request goes out, because cancelBtnClick() ignores taps in any
    // other state.
    m_shareSongInfo->eumLocalState = MyOpusInfo::kLocalStateUploading;
    const std::string pack = m_shareSongInfo->strLocalPicPack.value_or("");
    // hasPack only feeds the statistics of the outcome. Whether setProgress() expects a run for
    // the pictures is decided by what uploadOpusToServer() returns.
    const bool hasPack = !pack.empty() && VLFileManager::fileIsExit(pack);
    // The reply blocks share ownership of the screen, so an answer that comes after it was closed
    // still finds a live object.
    auto screen = self();
    m_isNeedUploadPicture = VLHTTPFactory::defaultMusicModel().uploadOpusToServer(
        m_shareSongInfo, std::static_pointer_cast<platform::HttpProgressDelegate>(screen),
        [screen, hasPack](const std::map<std::string, std::string>& reply) {
            screen->uploadSucceeded(reply, hasPack);
        },
        [screen, hasPack](const NSErrorPtr& error) { screen->uploadFailed(error, hasPack); });
}

// The bar runs twice when a pack goes first: once for the pack, once for the media.
void ShareViewController::setProgress(float progress) {
    if (!m_progressView)
        return;
    if (m_isNeedUploadPicture) {
        m_progressLabel->setText(kUploadingPictures);
        m_progressView->setFraction(progress);
        // With calls of 0.5, 1.0 and 0.2, the first two belong to the pictures; the 1.0 clears the
        // flag, and the 0.2 is shown as the media's.
        if (progress >= 1)
            m_isNeedUploadPicture = false;
        return;
    }
    m_progressLabel->setText(kUploadingMedia);
    m_progressView->setFraction(progress);
}

// The popup's cancel button goes with the upload: once the work is on the
// service, a tap during the closing delay or the Weibo post must not turn it
// back into a local one.
void ShareViewController::uploadSucceeded(const std::map<std::string, std::string>& reply, bool hasPack) {
    VLUmengManager::uploadRecordWithPic(hasPack, true);
    auto rid = reply.find("rid");
    // A reply without "rid", or with one that does not start with a number, gives 0, which
    // postToWeibo() does not use for a link.
    m_shareSongInfo->kid = rid == reply.end() ? 0 : std::atoll(rid->second.c_str());
    m_progressLabel->setText(kUploaded);
    m_progressView->setFraction(1.0);
    m_cancelBtn->setHidden(true);
    showMatchTip(reply);
    m_shareSongInfo->eumLocalState = MyOpusInfo::kLocalStateUploaded;
    // ShareThread() returns without closing when the switch is off or the text is empty after an
    // upload. Testing both here makes sure that the screen closes in those cases too.
    if (m_isSinaSelected && !m_textviewShare->text().empty())
        ShareThread();
    else
        closeAfterDelay();
    // Observers receive the work with its online id and uploaded state already set.
    NSNotificationCenter::defaultCenter().postNotificationName(kUploadOpusSuccess, m_shareSongInfo);
}

// The service names a match the work joined as "…=<percent-encoded name>".
// A name that does not decode is shown as it came.
void ShareViewController::showMatchTip(const std::map<std::string, std::string>& reply) {
    auto title = reply.find("title");
    if (title == reply.end())
        return;
    const size_t equals = title->second.find('=');
    if (equals == std::string::npos)
        return;
    // From "id=%E6%98%A5=1" the first cut leaves "%E6%98%A5=1" and the second "%E6%98%A5", which
    // decodes to 春. Without a second "=" the rest is kept whole.
    std::string name = title->second.substr(equals + 1);
    name = name.substr(0, name.find('='));
    VLAlertView::shareAlertView().showTipAlert(
        platform::FormatString(kMatchJoinedFormat, stringDecode(name).value_or(name)));
}

// Every failure ends with the popup hidden and the work back in the saved state, so another tap
// uploads again without a new save. The code only chooses the message; a null error counts as 0
// and gets the general one.
void ShareViewController::uploadFailed(const NSErrorPtr& error, bool hasPack) {
    VLUmengManager::uploadRecordWithPic(hasPack, false);
    const int64_t code = error ? error->code : 0;
    // Both codes ask for a new login: choice 0 closes the screen, another opens the login page on
    // top of it.
    if (code == 403 || code == 1002) {
        auto screen = self();
        VLAlertView::shareAlertView().showChoiceAlert(kLoginExpired, [screen](long index) {
            if (index == 0) {
                screen->CloseView();
            } else if (auto* navigation = screen->navigationController()) {
                navigation->pushViewController(VLNeighbours::shared().makeLoginViewController(), true);
            }
        });
    } else if (code == 500) {
        VLAlertView::shareAlertView().showTipAlert(kLimitReached);
    } else {
        VLAlertView::shareAlertView().showTipAlert(kUploadFailed);
    }
    hidePopView();
    m_shareSongInfo->eumLocalState = MyOpusInfo::kLocalStateSaved;
}

// A tap that comes when no upload is running has no effect, and a second tap finds the state
// already put back.
void ShareViewController::cancelBtnClick() {
    if (!m_shareSongInfo || m_shareSongInfo->eumLocalState != MyOpusInfo::kLocalStateUploading)
        return;
    m_shareSongInfo->eumLocalState = MyOpusInfo::kLocalStateSaved;
    VLHTTPFactory::defaultMusicModel().cancelUploadRequest();
    hidePopView();
}

std::string ShareViewController::generateShareURL(int64_t workId) {
    m_shareURL = VLUrlUtilFactory::defaultOtherUrlUtil().buildGetShareURLString(workId, kWeiboPlatform);
    return m_shareURL;
}

// Has two callers: SendBtnClick() for a screen that only shares, and uploadSucceeded() after an
// upload. Only the first gets a tip when the switch is off or the text is empty; after an upload
// those cases just return.
void ShareViewController::ShareThread() {
    const std::string text = m_textviewShare->text();
    const bool onlyShare = isOnlyShare();
    if (onlyShare && !m_isSinaSelected) {
        hidePopView();
        m_btnSend->setEnabled(true);
        VLAlertView::shareAlertView().showTipAlert(kNoPlatform);
        return;
    }
    if (onlyShare && text.empty()) {
        VLAlertView::shareAlertView().showTipAlert(kNothingToShare);
        return;
    }
    if (!m_isSinaSelected || text.empty())
        return;
    // A screen that only shares has no popup, since StartUpload() is what builds it, so its
    // progress is shown in the HUD.
    if (onlyShare) {
        VLAlertView::showLoadingHUD(std::string(kSharing));
    } else {
        m_progressLabel->setText(kSharing);
        m_progressView->setFraction(0);
    }
    // An account unbound since the switch was set cannot post: that ends as
    // a failed post, so the screen still closes.
    if (!LoginManager::defaultManager().isBindWeiBo()) {
        weiboAnswered(false);
        return;
    }
    postToWeibo(text);
}

// The id stored in the works table comes first, then the one on the work. With 0 in the table and
// a kid of 812 the link leads to 812; with neither, the text is posted without a link.
void ShareViewController::postToWeibo(const std::string& text) {
    int64_t workId = 0;
    if (m_shareSongInfo) {
        if (auto works = CacheManagerFactory::getMyOpusCacheDBManager())
            workId = works->getOpusKid(m_shareSongInfo->recodeID.value_or(""));
        if (workId == 0 && m_shareSongInfo->kid >= 1)
            workId = m_shareSongInfo->kid;
    }
    const std::string post = workId > 0 ? text + generateShareURL(workId) : text;
    auto screen = self();
    VLNeighbours::shared().shareManager()->shareWeiBoInBackgroundWithText(
        post, [screen](bool success) { screen->weiboAnswered(success); });
}

// Both outcomes end in closeAfterDelay(), so a failed post does not hold the user on the screen.
// The work itself stays uploaded.
void ShareViewController::weiboAnswered(bool success) {
    if (success) {
        BeltoLog::sendShareLog(kShareStatistics, true, static_cast<int>(kWeiboPlatform));
        if (isOnlyShare()) {
            VLAlertView::showSuccessHUD(kShared);
        } else {
            m_progressLabel->setText(kShared);
            m_progressView->setFraction(1.0);
        }
    } else {
        VLAlertView::showErrorHUD(kShareFailed);
        // The bar is missing when the screen only shares.
        if (m_progressView)
            m_progressView->setHidden(true);
    }
    closeAfterDelay();
}

// The delay leaves the last message readable. If the screen was closed by CloseView() in the
// meantime, dismissViewController() sees m_closing and returns.
void ShareViewController::closeAfterDelay() {
    auto screen = self();
    DispatchQueue::main()->after(kCloseDelay, [screen] { screen->dismissViewController(); });
}
