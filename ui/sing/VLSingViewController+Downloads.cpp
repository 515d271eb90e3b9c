// The sing screen's two downloads: the accompaniment before a take, under a
// modal overlay, and the original vocal on demand while recording.
#include "ui/sing/VLSingViewController.h"

#include "base/Tools/VLFileManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/MySongInfo.h"
#include "media/Core/MediaInterface/CMediaRecord.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/songs/DownloadRequestManager.h"
#include "ui/songs/MySongManager.h"

#include <any>

namespace {

constexpr double kDownloadBoxWidth = 180;
constexpr double kDownloadBoxHeight = 60;
// The button index by which the choice alert reports its confirming button; askToGiveUpOriginal
// treats other indices as a decision to keep downloading.
constexpr long kGiveUpButton = 1;

// A notice's progress, when it carries a number there.
std::optional<float> progressOf(const NSNotification& notification) {
    // The value is optional so that a notice without a number differs from a true 0: callers leave
    // the bar as it stands instead of setting it back.
    auto found = notification.userInfo.find(DownloadRequestManager::kProgressKey);
    if (found == notification.userInfo.end())
        return std::nullopt;
    // any_cast on a pointer matches the exact stored type and gives null otherwise, so a float and
    // a double need separate tries. An integer in the notice yields no progress.
    if (const auto* value = std::any_cast<float>(&found->second))
        return *value;
    if (const auto* value = std::any_cast<double>(&found->second))
        return static_cast<float>(*value);
    return std::nullopt;
}

} // namespace

void VLSingViewController::observeDownloads() {
    auto& center = NSNotificationCenter::defaultCenter();
    // The screen removes itself in its destructor, so the blocks may hold it plainly.
    const std::pair<const char*, void (VLSingViewController::*)(const NSNotification&)> handlers[] = {
        {DownloadRequestManager::kAccompanySongProgress, &VLSingViewController::didGetDownLoadProgress},
        {DownloadRequestManager::kAccompanySongSuccess, &VLSingViewController::didGetDownLoadSuccess},
        {DownloadRequestManager::kAccompanySongFailed, &VLSingViewController::didGetDownLoadFailed},
        {DownloadRequestManager::kOriginalSongSuccess, &VLSingViewController::downloadSuccess},
        {DownloadRequestManager::kOriginalSongFailed, &VLSingViewController::downloadFailed},
        {DownloadRequestManager::kOriginalSongProgress, &VLSingViewController::downloadOriginalProgress},
    };
    // The handler is copied into the block because the table is a local that ends with this
    // method, while the block lives as long as the observation.
    for (const auto& entry : handlers)
        center.addObserver(this, entry.first, [this, handler = entry.second](const NSNotification& note) {
            // The notices are posted under shared names for whichever song is downloading, so each
            // block drops those about another song before its handler runs. Handlers may therefore
            // take a positive song id, and with it a song record, for granted.
            if (isAboutMySong(note))
                (this->*handler)(note);
        });
}

// rid() is 0 without a song record, so a true answer also means that m_songInfo is set;
// didGetDownLoadFailed and downloadSuccess dereference it on that ground.
bool VLSingViewController::isAboutMySong(const NSNotification& notification) const {
    // A notice without a song id is about no song, not about free singing's 0.
    return rid() > 0 && notification.userInfo.count(DownloadRequestManager::kRidKey) &&
           DownloadRequestManager::notificationRid(notification) == rid();
}

// Reached from viewDidAppear when the accompaniment is not found at the path in hand. It ends in
// one of three ways: recording starts from the stored record, the overlay opens and a download
// begins, or an error is shown.
void VLSingViewController::DownloadSong() {
    auto stored = MySongManager::defaultManager()->getMySongInfoWithRid(rid());
    // A downloaded record counts only with its accompaniment on disk (after
    // the path repair of the lookup); otherwise the song is fetched again.
    if (stored && stored->status == MySongInfo::kStatusDownloaded &&
        VLFileManager::fileIsExit(stored->acSongPath.value_or(""))) {
        // The stored record must replace the one in hand before InitRecord, which reads the song
        // paths from m_songInfo.
        m_songInfo = stored;
        InitRecord();
        return;
    }
    // A negative id gets past viewDidAppear's test for nonzero but cannot be downloaded, so it
    // falls through to the error message.
    if (rid() > 0) {
        InitProgressView();
        m_songDownLoadManager->downLoadSong(m_songInfo);
        return;
    }
    VLAlertView::showErrorHUD(kSongGone);
}

// The overlay is built once and kept; a later download puts the same views back on screen and sets
// the bar to 0.
void VLSingViewController::InitProgressView() {
    if (!m_popView) {
        const CGRect bounds = view()->bounds();
        m_popView = std::make_shared<UIView>(bounds);
        m_popView->setBackgroundColor(UIColor::colorWithWhite(0, 80 / 255.0));
        // The overlay spans the whole view and takes the touches itself, so the sing controls
        // beneath it cannot be pressed during the download.
        m_popView->setUserInteractionEnabled(true);
        // The box is centred and then raised by 20. On a 320 by 568 view its x is (320 - 180) / 2
        // = 70 and its y is (568 - 60) / 2 - 20 = 234.
        auto box = std::make_shared<UIView>(CGRectMake((bounds.size.width - kDownloadBoxWidth) / 2,
                                                       (bounds.size.height - kDownloadBoxHeight) / 2 - 20,
                                                       kDownloadBoxWidth, kDownloadBoxHeight));
        box->setBackgroundColor(UIColor::colorWithWhite(0, 150 / 255.0));
        box->layer()->setCornerRadius(4);
        box->setClipsToBounds(true);
        // The label and the bar below are 160 wide at x 10, which leaves a margin of 10 on both
        // sides of the 180 wide box; a change of kDownloadBoxWidth has to reach these frames too.
        m_progressLabel = std::make_shared<UILabel>(CGRectMake(10, 10, 160, 20));
        m_progressLabel->setTextAlignment(NSTextAlignment::Center);
        m_progressLabel->setTextColor(UIColor::whiteColor());
        m_progressLabel->setFont(UIFont::systemFontOfSize(14));
        m_progressLabel->setBackgroundColor(UIColor::clearColor());
        m_progressLabel->setText("正在下载伴奏...");
        box->addSubview(m_progressLabel);
        m_songProgressView = std::make_shared<StripedProgressBar>(CGRectMake(10, 35, 160, 15));
        m_songProgressView->setFillColor(UIColor::whiteColor());
        box->addSubview(m_songProgressView);
        m_popView->addSubview(box);
        // The close button is centred on the box's top right corner, so three quarters of it lie
        // outside the box. It belongs to the overlay because the box clips its subviews and would
        // cut it off.
        m_popCloseButton = UIButton::buttonWithType(UIButtonType::Custom);
        m_popCloseButton->setFrame(
            CGRectMake(CGRectGetMaxX(box->frame()) - 10, box->frame().origin.y - 10, 20, 20));
        m_popCloseButton->setBackgroundImage(imageFromCacheWithName("close_X"), UIControlStateNormal);
        m_popCloseButton->addTarget(
            this, [this](UIControl&, UIEvent*) { cancelBtnClick(); }, UIControlEventTouchUpInside);
        m_popView->addSubview(m_popCloseButton);
    }
    view()->addSubview(m_popView);
    m_songProgressView->setFraction(0);
}

void VLSingViewController::didGetDownLoadProgress(const NSNotification& notification) {
    auto progress = progressOf(notification);
    // Negative values are dropped and leave the last fraction standing. The bar exists only once
    // InitProgressView has run, hence the null check.
    if (progress && *progress >= 0 && m_songProgressView)
        m_songProgressView->setFraction(*progress);
}

void VLSingViewController::didGetDownLoadSuccess(const NSNotification&) {
    if (m_popView)
        m_popView->removeFromSuperview();
    // The record is read again because my songs may hold newer paths than the copy in hand, and
    // InitRecord works from m_songInfo. Without a stored record no take starts.
    auto stored = MySongManager::defaultManager()->getMySongInfoWithRid(rid());
    if (!stored)
        return;
    m_songInfo = stored;
    m_songInfo->status = MySongInfo::kStatusDownloaded;
    InitRecord();
}

void VLSingViewController::didGetDownLoadFailed(const NSNotification&) {
    // Marking the song paused keeps DownloadSong from taking it for a downloaded one if it is
    // asked about this record again.
    m_songInfo->status = MySongInfo::kStatusPaused;
    leaveAfterFailure();
}

// Leaves the screen after a delay. The block holds the screen weakly, so one closed in the
// meantime is neither kept alive nor dismissed a second time.
void VLSingViewController::leaveAfterFailure() {
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    DispatchQueue::main()->after(kLeaveAfterFailureSeconds, [weakSelf] {
        auto screen = std::dynamic_pointer_cast<VLSingViewController>(weakSelf.lock());
        if (!screen)
            return;
        // A refused start may leave the song's direct task behind; a later
        // opening would then start nothing, so the task goes with the screen.
        screen->m_songDownLoadManager->cancelDownloadTask(*screen->m_songInfo);
        screen->dismissViewController();
    });
}

void VLSingViewController::cancelBtnClick() {
    m_songDownLoadManager->cancelDownloadTask(*m_songInfo);
    if (m_popView)
        m_popView->removeFromSuperview();
    // Unlike leaveAfterFailure, a cancel by the user also takes the song out of my songs. It comes
    // after the task is cancelled and before the screen goes.
    MySongManager::defaultManager()->deleteMySongById(rid());
    dismissViewController();
}

// One button with three roles, chosen by state: it turns the camera while the recorder is stopped,
// switches between the two tracks when the original is on disk, and otherwise starts the
// original's download. A null sender comes from progressViewClick and means there is no button
// title to update.
void VLSingViewController::SongBtnClick(UIButton* sender) {
    auto recorder = m_mediaRecord.lock();
    if (!recorder)
        return;
    if (recorder->GetStatus() == kStatusStopped) {
        recorder->RotateCamera();
        return;
    }
    if (m_songInfo && VLFileManager::fileIsExit(m_songInfo->orSongPath.value_or(""))) {
        // The switch comes first because the title is picked from m_accompanySelected afterwards.
        // The title names the other track: with the accompaniment selected it offers 原唱.
        recorder->SwitchResource();
        if (sender)
            sender->setTitle(CRecordTask::GetInstance().m_accompanySelected ? "原唱" : "伴唱",
                             UIControlStateNormal);
        return;
    }
    m_songDownLoadManager->downloadOrSong(m_songInfo);
    if (!m_progressView)
        initOriginalProgressView();
    // The bar lies on the same frame as the button, so one is shown while the other is hidden.
    m_progressView->setHidden(false);
    m_aobutton->setHidden(true);
}

void VLSingViewController::downloadOriginalProgress(const NSNotification& notification) {
    if (auto progress = progressOf(notification))
        setDownloadProgress(*progress);
}

// Shows the bar if a notice arrives while the button is still in its place, then swaps them back
// at 1 or above. At 0.5 the bar stays half filled; at 1 it is hidden and the button reads 原唱.
void VLSingViewController::setDownloadProgress(float progress) {
    if (!m_progressView)
        initOriginalProgressView();
    if (m_progressView->isHidden()) {
        m_progressView->setHidden(false);
        m_aobutton->setHidden(true);
    }
    m_progressView->setFraction(progress);
    if (progress >= 1) {
        m_progressView->setHidden(true);
        m_aobutton->setHidden(false);
        m_aobutton->setTitle("原唱", UIControlStateNormal);
    }
}

void VLSingViewController::downloadSuccess(const NSNotification&) {
    if (auto recorder = m_mediaRecord.lock()) {
        // The record in my songs now names the file.
        if (auto stored = MySongManager::defaultManager()->getMySongInfoWithRid(rid()))
            m_songInfo->orSongPath = stored->orSongPath;
        // The shared task gets the path before the recorder sets up its original player, so the
        // new file is already named there when the setup runs.
        CRecordTask::GetInstance().m_originalPath = m_songInfo->orSongPath.value_or("");
        recorder->SetupOriginalPlayer();
    }
    if (m_progressView)
        m_progressView->setHidden(true);
    m_aobutton->setHidden(false);
    m_aobutton->setTitle("原唱", UIControlStateNormal);
}

void VLSingViewController::downloadFailed(const NSNotification&) {
    if (!m_progressView)
        initOriginalProgressView();
    // The bar stays in the button's place after a failure, because a tap on it is the way to try
    // again. The caption set below is what progressViewClick reads to tell a failed download from
    // a running one.
    m_progressView->setHidden(false);
    m_aobutton->setHidden(true);
    m_progressView->setCaption("暂停");
    m_progressView->setNeedsDisplay();
    VLAlertView::showErrorHUD(kOriginalFailed);
}

// The caption serves as the state: 原唱 means a download is running and the tap asks whether to give
// it up; another caption, such as the 暂停 set on failure, means the tap restarts it.
void VLSingViewController::progressViewClick() {
    if (m_progressView->captionLabel()->text() == "原唱") {
        askToGiveUpOriginal();
        return;
    }
    // The caption goes back to 原唱 before the restart, so that the next tap counts as a wish to
    // give up and not as another retry.
    m_progressView->setCaption("原唱");
    m_progressView->setFraction(0);
    SongBtnClick(nullptr);
}

void VLSingViewController::askToGiveUpOriginal() {
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    VLAlertView::shareAlertView().showChoiceAlert("是否放弃下载原唱?", "确定", [weakSelf](long buttonIndex) {
        auto screen = std::dynamic_pointer_cast<VLSingViewController>(weakSelf.lock());
        // The alert can outlast the screen, so the weak reference is tested along with the button.
        // The bar needs no test: the question is asked only by a tap on it.
        if (!screen || buttonIndex != kGiveUpButton)
            return;
        screen->m_songDownLoadManager->cancelDownloadTask(*screen->m_songInfo);
        screen->m_progressView->setFraction(0);
        screen->m_progressView->setHidden(true);
        screen->m_aobutton->setTitle("下载原唱", UIControlStateNormal);
        screen->m_aobutton->setHidden(false);
    });
}
