/*
 * Builds the row's views once and then changes their look through setMusicStatus, which also
 * passes the status on to MySongManager. Statuses come from three sides: the binding of a song,
 * taps on the button, and download notices filtered by song id. m_songInfo settles which song they
 * concern, and m_musicStatus settles what the next tap does. Set the live-room mode before binding
 * a song, because captions are picked from that flag at the moment a status is drawn.
 */
#include "ui/songs/VLMusicTableViewCell.h"

#include "base/Tools/BeltoLog.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/alert/VLAlertView.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/songs/DownloadRequestManager.h"
#include "ui/songs/MySongManager.h"

#include <algorithm>

namespace {

constexpr double kButtonWidth = 80;
constexpr double kButtonHeight = 33;
// The alert's button index that confirms giving up; another index leaves the download running.
constexpr long kGiveUpButton = 1;
constexpr unsigned kTrackColor = 0xFDE3E4;

} // namespace

VLMusicTableViewCell::VLMusicTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier),
      m_songDownloadManager(DownloadRequestManager::defaultManager()) {
    // The views must exist before the observers do, since the notice handlers use the progress bar
    // and the button.
    buildViews();
    observeDownloads();
}

VLMusicTableViewCell::~VLMusicTableViewCell() {
    // The observers hold a bare pointer to this row, so they must be gone before it is; a later
    // notice would otherwise run on a destroyed row.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void VLMusicTableViewCell::buildViews() {
    // The width is read once, here, so the frames below don't follow a later change of screen
    // width.
    const double width = UIScreen::mainScreen().bounds().size.width;
    setBackgroundColor(UIColor::clearColor());

    m_titleLabel = std::make_shared<UILabel>(CGRectMake(20, 10, width - 120, 28));
    m_titleLabel->setFont(UIFont::fontWithName("Arial Rounded MT Bold", 15));
    m_titleLabel->setTextColor(VLColorConfig::colorWithFont());
    contentView()->addSubview(m_titleLabel);

    m_detailLabel = std::make_shared<UILabel>(CGRectMake(20, 37, width - 120, 15));
    m_detailLabel->setFont(UIFont::systemFontOfSize(12));
    m_detailLabel->setTextColor(VLColorConfig::colorWithNormalOrange());
    contentView()->addSubview(m_detailLabel);

    // The labels end where the button begins. On a 375 wide screen they run from 20 to 275 and the
    // button from 275 to 355, which leaves a margin of 20.
    m_doneButton = std::make_shared<UIButton>(CGRectMake(width - 100, 15, kButtonWidth, kButtonHeight));
    m_doneButton->setTitleColor(VLColorConfig::colorWithSystemHotRed(), UIControlStateNormal);
    m_doneButton->layer()->setCornerRadius(15);
    m_doneButton->layer()->setBorderWidth(1);
    m_doneButton->layer()->setBorderColor(VLColorConfig::colorWithSystemHotRed());
    // Clips the progress bar, a subview of the button, to the rounded corners; without it the
    // bar's square ends would stick out.
    m_doneButton->layer()->setMasksToBounds(true);
    m_doneButton->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    m_doneButton->setTitle("演唱", UIControlStateNormal);
    m_doneButton->addTarget(
        this, [this](UIControl&, UIEvent*) { buttonClick(); }, UIControlEventTouchUpInside);
    contentView()->addSubview(m_doneButton);

    m_progressView = std::make_shared<StripedProgressBar>(m_doneButton->bounds());
    m_progressView->setCaption("下载中");
    m_progressView->setFraction(0);
    m_progressView->setBackgroundColor(UIColor::clearColor());
    m_progressView->setFillColor(VLColorConfig::colorWithDownloadSongProgressTracking());
    // A pale track and dark caption read well both over the fill and beside it.
    m_progressView->setTrackColor(HexColor(kTrackColor));
    m_progressView->captionLabel()->setTextColor(VLColorConfig::colorWithFont());
    m_progressView->setHidden(true);
    // While visible the bar covers the whole button and takes the touch, so it needs its own way
    // to buttonClick.
    m_progressView->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { buttonClick(); }));
    m_doneButton->addSubview(m_progressView);
}

void VLMusicTableViewCell::observeDownloads() {
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, DownloadRequestManager::kAccompanySongStart, [this](const NSNotification& note) {
        if (!isAboutMySong(note))
            return;
        setMusicStatus(MySongInfo::kStatusDownloading);
        // The start notice is read only for its song id, so the bar keeps the fraction it has,
        // which is 0 after a wait.
        setFixProgress(static_cast<float>(m_progressView->fraction()));
    });
    center.addObserver(this, DownloadRequestManager::kAccompanySongProgress,
                       [this](const NSNotification& note) {
                           if (!isAboutMySong(note))
                               return;
                           // Repeated with each progress notice, so a row bound to the song after
                           // its start notice still changes to the downloading look.
                           setMusicStatus(MySongInfo::kStatusDownloading);
                           const float progress = DownloadRequestManager::notificationProgress(note);
                           // A value of 0 or one outside the range leaves the bar where it is. 1
                           // passes, and setDownProgress shows it as 0.99.
                           if (progress > 0 && progress <= 1)
                               setDownProgress(progress);
                       });
    center.addObserver(this, DownloadRequestManager::kAccompanySongSuccess,
                       [this](const NSNotification& note) {
                           // The song must still have a record in my songs. Giving up deletes that
                           // record, so a success notice arriving afterwards doesn't bring up the
                           // play look.
                           if (!isAboutMySong(note) ||
                               !MySongManager::defaultManager()->getMySongInfoWithRid(m_songInfo->rid))
                               return;
                           setMusicStatus(MySongInfo::kStatusDownloaded);
                           // Comes after setMusicStatus, which sets the fraction to 0 as it hides
                           // the bar. The hidden bar stays at 1 until the next wait or pause
                           // empties it.
                           m_progressView->setFraction(1.0);
                       });
    center.addObserver(this, DownloadRequestManager::kAccompanySongFailed,
                       [this](const NSNotification& note) {
                           // A failed download is shown as paused, the state from which a tap
                           // queues the song again.
                           if (isAboutMySong(note))
                               setMusicStatus(MySongInfo::kStatusPaused);
                       });
}

// False for a row without a song, which is what lets the handlers read m_songInfo unchecked. Ids
// are compared, so a notice also matches when the row holds a different object for the same song.
bool VLMusicTableViewCell::isAboutMySong(const NSNotification& notification) const {
    return m_songInfo && DownloadRequestManager::notificationRid(notification) == m_songInfo->rid;
}

// Switching the mode off changes no caption at once; the next setMusicStatus draws the right one.
void VLMusicTableViewCell::setForLiveRoomMic(bool forLiveRoomMic) {
    m_forLiveRoomMic = forLiveRoomMic;
    if (forLiveRoomMic)
        m_doneButton->setTitle("排麦", UIControlStateNormal);
}

void VLMusicTableViewCell::setSongInfo(const std::shared_ptr<SongInfo>& songInfo) {
    m_songInfo = songInfo;
    m_titleLabel->setText(songInfo ? songInfo->name.value_or("") : "");
    m_detailLabel->setText(songInfo ? songInfo->artist.value_or("") : "");
    // The none status is not stored, so binding a row to a song leaves the status kept in my songs
    // untouched.
    setMusicStatus(MySongInfo::kStatusNone);
}

void VLMusicTableViewCell::setMusicStatus(int status) {
    m_musicStatus = status;
    if (status != MySongInfo::kStatusNone && m_songInfo)
        MySongManager::defaultManager()->updateSongStatu(status, m_songInfo->rid);
    const UIColor red = VLColorConfig::colorWithSystemHotRed();
    const UIColor filled = VLColorConfig::colorWithDownloadSongProgressTracking();
    // Undoes the fill and white title a downloaded song may have left, so the cases below set only
    // what differs.
    m_doneButton->setBackgroundColor(UIColor::clearColor());
    m_doneButton->setTitleColor(red, UIControlStateNormal);
    auto showBar = [this, &filled](const char* caption) {
        m_doneButton->setTitle("", UIControlStateNormal);
        m_progressView->setCaption(caption);
        m_progressView->setFillColor(filled);
        m_progressView->setHidden(false);
    };
    switch (status) {
    case MySongInfo::kStatusNone:
        m_doneButton->setTitle(m_forLiveRoomMic ? "点播" : "演唱", UIControlStateNormal);
        // Border and image are restored here and not in showBar. A reused row loses its old play
        // image because setSongInfo passes through this case first.
        m_doneButton->layer()->setBorderWidth(1);
        m_doneButton->setImage(nullptr, UIControlStateNormal);
        m_progressView->setHidden(true);
        break;
    case MySongInfo::kStatusDownloading:
        showBar("下载中");
        break;
    case MySongInfo::kStatusDownloaded:
        m_doneButton->setBackgroundColor(filled);
        if (m_forLiveRoomMic) {
            m_doneButton->setTitle("排麦", UIControlStateNormal);
            m_doneButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
            m_doneButton->layer()->setBorderWidth(1);
            m_doneButton->setImage(nullptr, UIControlStateNormal);
        } else {
            m_doneButton->setTitle("", UIControlStateNormal);
            m_doneButton->setImage(UIImage::imageNamed("ml_play"), UIControlStateNormal);
            m_doneButton->layer()->setBorderWidth(0);
        }
        m_progressView->setHidden(true);
        m_progressView->setFraction(0);
        break;
    case MySongInfo::kStatusPaused:
        showBar("暂停");
        // Empties the bar, so a retry doesn't start from the old fraction.
        setFixProgress(0);
        break;
    case MySongInfo::kStatusWaiting:
        showBar("等待下载");
        setFixProgress(0);
        // A wait also passes 0 to MySongManager, so the progress kept there restarts along with
        // the bar; a pause resets only the bar.
        if (m_songInfo)
            MySongManager::defaultManager()->updateDownProgress(0, m_songInfo->rid);
        break;
    // An unknown status has been stored and the base colours reset by now, but caption, image,
    // border and bar stay as they were.
    default:
        break;
    }
}

void VLMusicTableViewCell::setDownProgress(float progress) {
    if (progress < 0)
        return;
    // Full only once the song is in: the Success notice shows the play look.
    m_progressView->setFraction(progress >= 1 ? 0.99 : progress);
}

// Unlike setDownProgress this can fill the bar, and it clamps bad input instead of ignoring it:
// 1.4 shows 1 and -0.2 shows 0.
void VLMusicTableViewCell::setFixProgress(float progress) {
    m_progressView->setFraction(std::clamp(progress, 0.0f, 1.0f));
}

// The progress bar moves along, being placed in the button's own coordinates.
void VLMusicTableViewCell::updateDoneButtonTop(double top) {
    CGRect frame = m_doneButton->frame();
    frame.origin.y = top;
    m_doneButton->setFrame(frame);
}

void VLMusicTableViewCell::buttonClick() {
    if (!m_songInfo)
        return;
    switch (m_musicStatus) {
    case MySongInfo::kStatusNone:
    case MySongInfo::kStatusPaused:
        // Set before the task is created: if the start notice came during that call, setting it
        // afterwards would put a downloading row back to waiting.
        setMusicStatus(MySongInfo::kStatusWaiting);
        m_songDownloadManager->createOneDownloadTask(m_songInfo);
        break;
    case MySongInfo::kStatusDownloaded:
        BeltoLog::sendCNTLog(kSingCount, 1);
        // The list is held weakly; once it is gone, the tap is still counted but goes nowhere.
        if (auto delegate = m_delegate.lock())
            delegate->didSelectPlayButtonWithRid(m_songInfo->rid);
        break;
    case MySongInfo::kStatusDownloading:
    case MySongInfo::kStatusWaiting:
        askToGiveUp();
        break;
    default:
        break;
    }
}

void VLMusicTableViewCell::askToGiveUp() {
    // The answer belongs to the song asked about, even when the row has been
    // reused for another song by the time it comes.
    std::weak_ptr<UIResponder> weakRow = weak_from_this();
    std::shared_ptr<SongInfo> song = m_songInfo;
    std::shared_ptr<DownloadRequestManager> downloads = m_songDownloadManager;
    VLAlertView::shareAlertView().showChoiceAlert(
        "是否放弃下载", [weakRow, song, downloads](long buttonIndex) {
            if (buttonIndex != kGiveUpButton)
                return;
            downloads->cancelDownloadTask(*song);
            // weak_from_this yields a UIResponder, hence the cast back. The result is null when
            // the row is gone, and cancelling doesn't depend on it.
            auto row = std::dynamic_pointer_cast<VLMusicTableViewCell>(weakRow.lock());
            // Compares the objects, not the ids: the row is reset only while it holds the very
            // SongInfo the question was about.
            if (row && row->m_songInfo == song) {
                row->setFixProgress(0);
                row->setMusicStatus(MySongInfo::kStatusNone);
            }
            MySongManager::defaultManager()->deleteMySongById(song->rid);
        });
}
