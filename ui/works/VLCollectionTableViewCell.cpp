/*
 * Shows one collected work and lets its bar start or cancel the download. updateCellWithData fills
 * the views from the record, and from then on the manager's notifications move the bar whenever
 * their wid matches that record. A tap on the bar goes to the manager, whose notifications bring
 * the outcome back here. Cells are reused for other works, so callbacks that arrive later compare
 * the current record before touching a view. The record is shared with the manager, so
 * isDownLoading set on either side is seen by both.
 */
#include "ui/works/VLCollectionTableViewCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLLog.h"
#include "base/VLColorConfig.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/works/VLCollectionManager.h"

#include <algorithm>

namespace {

constexpr double kCollectionButtonWidth = 80;
constexpr double kCollectionButtonHeight = 33;
constexpr double kPicture = 44;
constexpr double kCollectionTextLeft = 64;
constexpr unsigned kTrackColor = 0xFDE3E4;
// The button index with which the choice alert reports consent; any other index leaves the
// download running.
constexpr long kConfirmButton = 1;

// Text that cannot be decoded is shown as it came, and a missing text is treated as empty.
std::string decoded(const std::optional<std::string>& text) {
    return stringDecode(text.value_or("")).value_or(text.value_or(""));
}

} // namespace

VLCollectionTableViewCell::VLCollectionTableViewCell(UITableViewCellStyle style,
                                                     const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    // The views come first, because the notification handlers use the bar and the button without a
    // null check.
    buildViews();
    observeDownloads();
}

VLCollectionTableViewCell::~VLCollectionTableViewCell() {
    // The handlers capture a bare this, so they must be gone before the cell is.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void VLCollectionTableViewCell::buildViews() {
    const double width = UIScreen::mainScreen().bounds().size.width;
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    m_headImageView = std::make_shared<VLWebImageView>(CGRectMake(10, 8, kPicture, kPicture));
    m_headImageView->layer()->setCornerRadius(4);
    m_headImageView->layer()->setMasksToBounds(true);
    contentView()->addSubview(m_headImageView);

    // On a screen 375 wide the title gets 375 - 64 - 140 = 171 and ends at 235. The button begins
    // at 375 - 80 - 15 = 280, which leaves 45 between them for the video mark.
    m_titleLabel = std::make_shared<UILabel>(CGRectMake(kCollectionTextLeft, 9, width - kCollectionTextLeft - 140, 22));
    m_titleLabel->setFont(UIFont::systemFontOfSize(15));
    m_titleLabel->setTextColor(VLColorConfig::colorWithFont());
    contentView()->addSubview(m_titleLabel);
    // Only the image's size matters here; the position depends on the title's text and is set in
    // updateCellWithData.
    m_videoMarkView = std::make_shared<UIImageView>(imageFromCacheWithName("play"));
    m_videoMarkView->setHidden(true);
    contentView()->addSubview(m_videoMarkView);

    m_artistLabel = std::make_shared<UILabel>(CGRectMake(kCollectionTextLeft, 33, width - kCollectionTextLeft - 110, 16));
    m_artistLabel->setFont(UIFont::systemFontOfSize(12));
    m_artistLabel->setTextColor(VLColorConfig::colorWithNormalOrange());
    contentView()->addSubview(m_artistLabel);

    // Centred in the row's height: (60 - 33) / 2 = 13.5 from the top.
    m_playButton = std::make_shared<UIButton>(CGRectMake(
        width - kCollectionButtonWidth - 15, (heightWithCell() - kCollectionButtonHeight) / 2, kCollectionButtonWidth, kCollectionButtonHeight));
    m_playButton->setTitle("播放", UIControlStateNormal);
    m_playButton->setTitleColor(VLColorConfig::colorWithSystemHotRed(), UIControlStateNormal);
    m_playButton->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    m_playButton->layer()->setCornerRadius(15);
    m_playButton->layer()->setBorderWidth(1);
    m_playButton->layer()->setBorderColor(VLColorConfig::colorWithSystemHotRed());
    m_playButton->layer()->setMasksToBounds(true);
    contentView()->addSubview(m_playButton);

    m_progressView = std::make_shared<StripedProgressBar>(m_playButton->bounds());
    m_progressView->setBackgroundColor(UIColor::clearColor());
    m_progressView->setFillColor(VLColorConfig::colorWithDownloadSongProgressTracking());
    m_progressView->setTrackColor(HexColor(kTrackColor));
    m_progressView->captionLabel()->setTextColor(VLColorConfig::colorWithFont());
    m_progressView->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { progressButtonClick(); }));
    // The bar lies inside the button, so switching off the button's interaction also switches off
    // the bar's tap, and the touch reaches the row.
    m_playButton->addSubview(m_progressView);
}

void VLCollectionTableViewCell::observeDownloads() {
    auto& center = NSNotificationCenter::defaultCenter();
    // Each cell hears the downloads of all works, so the handlers filter by wid first.
    center.addObserver(this, VLCollectionManager::kProgressNotification, [this](const NSNotification& note) {
        if (isAboutMyWork(note))
            didUpdateProgress(note);
    });
    center.addObserver(this, VLCollectionManager::kSuccessNotification, [this](const NSNotification& note) {
        if (isAboutMyWork(note))
            didDownLoadSuccess();
    });
    center.addObserver(this, VLCollectionManager::kFailedNotification, [this](const NSNotification& note) {
        if (isAboutMyWork(note))
            didDownLoadFailed();
    });
}

bool VLCollectionTableViewCell::isAboutMyWork(const NSNotification& notification) const {
    auto wid = VLCollectionManager::notificationWid(notification);
    // A cell without a record ignores everything. A record without a wid matches nothing either,
    // even though the manager posts an empty text for a missing one.
    return m_collectionInfo && wid && m_collectionInfo->wid == *wid;
}

// Sets every view that depends on the work, since a reused cell still carries the last one's
// title, mark and bar.
void VLCollectionTableViewCell::updateCellWithData(const std::shared_ptr<VLCollectionInfo>& info) {
    m_collectionInfo = info;
    // With no record the old views stay as they are, but notifications and taps on the bar no
    // longer have any effect.
    if (!info)
        return;
    m_headImageView->sd_setImageWithURL(info->imageUrl.value_or(""), imageFromCacheWithName("defaultImage"),
                                        platform::WebImageOptions{}, nullptr, nullptr);
    m_titleLabel->setText(decoded(info->title));
    CGRect title = m_titleLabel->frame();
    // The mark follows the text, not the label's full width. With a title box of 171 at 64, text
    // 120 wide puts the mark at 64 + 120 + 4 = 188; text 300 wide is cut to 171 and puts it at
    // 239.
    const double textWidth = std::min(m_titleLabel->sizeThatFits(title.size).width, title.size.width);
    m_videoMarkView->setHidden(!info->isVideo);
    CGSize mark = m_videoMarkView->frame().size;
    m_videoMarkView->setFrame(CGRectMake(title.origin.x + textWidth + 4,
                                         title.origin.y + (title.size.height - mark.height) / 2, mark.width,
                                         mark.height));
    m_artistLabel->setText(decoded(info->artist));

    // Depends on the file as well as the progress, so a work whose file has vanished gets its bar
    // back.
    const bool complete = VLCollectionManager::isPlayable(*info);
    m_progressView->setHidden(complete);
    // A whole work leaves the tap to the row, which plays it.
    m_playButton->setUserInteractionEnabled(!complete);
    // A record at 1 that is not playable has lost its file and must be downloaded from the start,
    // so its bar shows 0. A stopped download at 0.42 shows "暂停42%".
    if (complete)
        m_progressView->setFraction(1);
    else
        setBar(info->isDownLoading ? kDownloading : kPaused,
               info->downloadProgress >= 1 ? 0 : info->downloadProgress);
}

// Changes the bar's caption and fill but not its visibility or whether it takes taps. The fraction
// runs from 0 to 1 and is rounded for display: 0.426 gives "下载中43%". The title's pointer is kept,
// so it must outlive the cell, as the class constants do.
void VLCollectionTableViewCell::setBar(const char* title, double fraction) {
    m_barTitle = title;
    m_progressView->setFraction(fraction);
    m_progressView->setCaption(platform::FormatString("%@%.0f%%", std::string(title), fraction * 100));
}

void VLCollectionTableViewCell::progressButtonClick() {
    auto info = m_collectionInfo;
    if (!info)
        return;
    auto& store = *VLCollectionManager::defaultManager();
    // The flag decides what the tap means: start when idle, ask about cancelling when running.
    if (!info->isDownLoading) {
        info->isDownLoading = true;
        // Set before the download starts, so a notification posted from within that call would not
        // be overwritten. It begins at 0 because the file is fetched again from its first byte.
        setBar(kDownloading, 0);
        store.startDownloadCollection(info);
        return;
    }
    // Held weakly, as the alert can stay open while the work is deleted or the row goes away. Once
    // the record is released, the answer does nothing.
    std::weak_ptr<VLCollectionInfo> asked = info;
    auto self = std::static_pointer_cast<VLCollectionTableViewCell>(shared_from_this());
    std::weak_ptr<VLCollectionTableViewCell> weakSelf = self;
    VLAlertView::shareAlertView().showChoiceAlert(kCancelQuestion, "确认", [weakSelf, asked](long index) {
        auto work = asked.lock();
        if (index != kConfirmButton || !work)
            return;
        // Cleared here because cancelDownloadTask does not touch the record; otherwise the next
        // tap would ask about cancelling again.
        work->isDownLoading = false;
        VLCollectionManager::defaultManager()->cancelDownloadTask(work->wid.value_or(""));
        // The row may show another work by now; its bar changes only when it still shows this one.
        if (auto cell = weakSelf.lock(); cell && cell->m_collectionInfo == work)
            cell->setBar(kPaused, work->downloadProgress);
    });
}

void VLCollectionTableViewCell::didUpdateProgress(const NSNotification& notification) {
    setBar(kDownloading, VLCollectionManager::notificationProgress(notification));
}

// Brings the cell to the state updateCellWithData gives a whole work: bar hidden and button
// passive, so the next tap goes to the row and plays it.
void VLCollectionTableViewCell::didDownLoadSuccess() {
    VLLOG("下载成功");
    m_progressView->setFraction(1);
    m_progressView->setHidden(true);
    m_playButton->setUserInteractionEnabled(false);
}

void VLCollectionTableViewCell::didDownLoadFailed() {
    VLLOG("下载失败");
    // The manager has cleared isDownLoading before posting, so the next tap on the bar starts a
    // new download.
    setBar(kPaused, 0);
}
