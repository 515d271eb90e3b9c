/*
 * Lists the collected works and plays one inline beneath its row. The list is the manager's own
 * vector, so changes made there show after a table reload. m_selectIndex ties the screen together:
 * it names the playing row, is -1 when none plays, and decides row height, what may be deleted and
 * which work comes next. A tap goes through playOpusAtIndex and initMediaReplay to the inline
 * player, whose state returns as audio messages. When a work ends by itself, the stop message
 * queues playNextOpus; every other way out goes through stopMedia.
 */
#include "ui/works/VLCollectionViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/INowPlayingSongViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/VLColorConfig.h"
#include "media/Core/Observer/IAudioStateObserver.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "media/Core/other/MessageManager/EMessageType.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"
#include "ui/works/VLCollectionTableViewCell.h"
#include "ui/works/VLDownloadCollectionTask.h"
#include "ui/works/VLInlinePlayControlView.h"
#include "ui/works/VLInlineWorkPlayer.h"

namespace {

// Under this many works the tip row shows.
constexpr size_t kTipBelow = 3;
constexpr const char* kCallStatusChangedNotification = "vlNotificationCallStatusChanged";

} // namespace

VLCollectionViewController::VLCollectionViewController()
    : m_collentionArray(VLCollectionManager::defaultManager()->collectionArray()),
      m_inlinePlayer(std::make_unique<VLInlineWorkPlayer>(true)) {}

VLCollectionViewController::~VLCollectionViewController() {
    // Both registrations name this object, and the notification handler captures a bare this, so
    // they end with the screen.
    CMessageManager::GetInstance().DetachMessage(kMessageTypeAudioState, IAudioStateObserver::GetDefault(),
                                                 this);
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void VLCollectionViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    setNavBarTitle(kTitle);
    addBackBottomBtn();
    setEnableHeaderRefresh(false);
    auto table = tableView();
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    const CGRect bounds = view()->bounds();
    table->setFrame(CGRectMake(0, kNavBarHeight, bounds.size.width,
                               bounds.size.height - kNavBarHeight - kBottomBarHeight));
    // Both kinds of cell are registered before the first reloadData, which needs them to build its
    // rows.
    table->registerClass(VLCollectionTableViewCell::kReuseIdentifier, [](const std::string& identifier) {
        return std::make_shared<VLCollectionTableViewCell>(UITableViewCellStyle::Default, identifier);
    });
    table->registerClass(kTipReuseIdentifier,
                         [this](const std::string& identifier) { return makeTipCell(identifier); });
    m_inlinePlayer->hideViews();
    const auto& bar = m_inlinePlayer->playControlView();
    bar->playCenterButton()->addTarget(
        this, [this](UIControl&, UIEvent*) { turnToPlayView(); }, UIControlEventTouchUpInside);
    // Attached here and not in the constructor, where shared_from_this() has no owner yet and
    // would throw. The cast is dynamic because the message interface is a separate base of this
    // class.
    CMessageManager::GetInstance().AttachMessage(
        kMessageTypeAudioState, IAudioStateObserver::GetDefault(),
        std::dynamic_pointer_cast<IMessageTarget>(shared_from_this()));
    NSNotificationCenter::defaultCenter().addObserver(
        this, kCallStatusChangedNotification, [this](const NSNotification&) { appCallInNotification(); });
    table->reloadData();
}

void VLCollectionViewController::viewDidDisappear(bool animated) {
    VLBaseTableViewController::viewDidDisappear(animated);
    // Inline playback ends whenever the screen goes out of sight, also when another screen covers
    // it.
    stopMedia();
}

std::shared_ptr<UITableViewCell> VLCollectionViewController::makeTipCell(const std::string& identifier) {
    auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    cell->setBackgroundColor(UIColor::clearColor());
    const double width = view()->bounds().size.width;
    const char* lines[] = {kTipLine1, kTipLine2};
    for (int i = 0; i < 2; ++i) {
        // The two lines sit at 4 and 22, each 18 high, and end at 40.
        auto label = std::make_shared<UILabel>(CGRectMake(0, 4 + i * 18, width, 18));
        label->setText(lines[i]);
        label->setFont(UIFont::systemFontOfSize(12));
        label->setTextColor(VLColorConfig::colorWithLightGray());
        label->setTextAlignment(NSTextAlignment::Center);
        cell->contentView()->addSubview(label);
    }
    return cell;
}

bool VLCollectionViewController::isWorkRow(long row) const {
    // The sign is tested before the cast to an unsigned type, so -1, which stands for no
    // selection, is never a row.
    return row >= 0 && static_cast<size_t>(row) < m_collentionArray->size();
}

// Does no range check: callers first ask isWorkRow or count within the list. The reference points
// into the vector and lasts only until the list changes.
const std::shared_ptr<VLCollectionInfo>& VLCollectionViewController::workAt(long row) const {
    return (*m_collentionArray)[static_cast<size_t>(row)];
}

long VLCollectionViewController::numberOfSectionsInTableView(UITableView&) {
    // With 0, 1 or 2 works there is a second section holding the tip row; from 3 on there is just
    // the list.
    return m_collentionArray->size() < kTipBelow ? 2 : 1;
}

long VLCollectionViewController::numberOfRowsInSection(UITableView&, long section) {
    return section == 0 ? static_cast<long>(m_collentionArray->size()) : 1;
}

std::shared_ptr<UITableViewCell> VLCollectionViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                   NSIndexPath path) {
    if (path.section != 0)
        return table.dequeueReusableCellWithIdentifier(kTipReuseIdentifier);
    auto cell = std::dynamic_pointer_cast<VLCollectionTableViewCell>(
        table.dequeueReusableCellWithIdentifier(VLCollectionTableViewCell::kReuseIdentifier));
    if (cell && isWorkRow(path.row))
        cell->updateCellWithData(workAt(path.row));
    return cell;
}

double VLCollectionViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath path) {
    if (path.section != 0)
        return kTipRowHeight;
    // The playing row is taller to make room for the player, so a change of m_selectIndex shows
    // only after the table reloads.
    if (path.row == m_selectIndex && isWorkRow(path.row))
        return VLInlineWorkPlayer::selectedRowHeight(workAt(path.row)->isVideo);
    return VLCollectionTableViewCell::heightWithCell();
}

void VLCollectionViewController::didSelectRowAtIndexPath(UITableView&, NSIndexPath path) {
    if (path.section == 0)
        playOpusAtIndex(path.row);
}

bool VLCollectionViewController::canEditRowAtIndexPath(UITableView&, NSIndexPath path) {
    // The playing row cannot be deleted, so its file is not removed while it plays.
    return path.section == 0 && path.row != m_selectIndex && isWorkRow(path.row);
}

void VLCollectionViewController::commitEditingStyle(UITableView& table, UITableViewCellEditingStyle style,
                                                    NSIndexPath path) {
    // Asked again here, since the selection may have changed after the delete button appeared.
    if (style != UITableViewCellEditingStyle::Delete || !canEditRowAtIndexPath(table, path))
        return;
    // The list must shrink before the table is told, because the table then asks for the new row
    // count. Going from 3 works to 2 adds a section and needs the full reload; going from 2 to 1
    // leaves the sections alone and can fade the row out.
    VLCollectionManager::defaultManager()->deleteCollectionItem(workAt(path.row));
    // With two works left the tip section comes back, which only a whole reload shows.
    if (m_collentionArray->size() == kTipBelow - 1)
        table.reloadData();
    else
        table.deleteRowsAtIndexPaths({path}, UITableViewRowAnimation::Fade);
    // Deleting a row above the playing one shifts it: with row 4 playing and row 1 deleted, the
    // work is now at 3 and m_selectIndex is stale. Stopping resets the index.
    stopMedia();
}

// Serves both the user's tap and the automatic advance. Choosing the playing row again stops it,
// and playNextOpus relies on this when it finds no other work.
void VLCollectionViewController::playOpusAtIndex(long row) {
    auto table = tableView();
    table->deselectRowAtIndexPath({0, row}, true);
    if (row == m_selectIndex) {
        stopMedia();
        return;
    }
    // Only a whole work on disk plays; any other row leaves the running playback alone.
    if (!isWorkRow(row) || !VLCollectionManager::isPlayable(*workAt(row)))
        return;
    // Set before the reload, which reads it for the row's height; the scroll follows the reload so
    // that it works with the new heights.
    m_selectIndex = row;
    const bool video = workAt(row)->isVideo;
    m_inlinePlayer->placeUnderRow(*table, row, video);
    const auto& bar = m_inlinePlayer->playControlView();
    // Clears the times and slider left by the previous work before the new one starts.
    bar->setTotalTime(0);
    bar->setCurrentTime(0);
    bar->slider()->setValue(0);
    table->reloadData();
    table->scrollToRowAtIndexPath({0, row}, true);
    initMediaReplay();
}

void VLCollectionViewController::initMediaReplay() {
    if (!isWorkRow(m_selectIndex))
        return;
    const auto& work = workAt(m_selectIndex);
    m_inlinePlayer->start(VLDownloadCollectionTask::filePathOf(*work), work->isVideo);
}

// The next whole work after the playing one, wrapping after the last; works
// not yet downloaded are passed over. When no other work is whole the
// playing row itself comes round, and playing it again stops it.
void VLCollectionViewController::playNextOpus() {
    const long count = static_cast<long>(m_collentionArray->size());
    if (count == 0)
        return;
    long next = static_cast<long>(m_selectIndex);
    // Takes at most one full turn. With 4 works, row 2 playing and row 3 not downloaded, it tries
    // 3, then wraps to 0 and plays that if it is whole. With nothing selected the search begins at
    // row 0; if no work is whole it ends on the last row, which playOpusAtIndex refuses.
    for (long step = 0; step < count; ++step) {
        next = next + 1 < count ? next + 1 : 0;
        if (next == m_selectIndex || VLCollectionManager::isPlayable(*workAt(next)))
            break;
    }
    playOpusAtIndex(next);
}

void VLCollectionViewController::turnToPlayView() {
    if (!isWorkRow(m_selectIndex))
        return;
    std::vector<std::string> wids;
    // Every work is listed, downloaded or not, and a missing wid becomes an empty text, so that
    // m_selectIndex points to the same work in both lists.
    for (const auto& work : *m_collentionArray)
        wids.push_back(work->wid.value_or(""));
    if (auto main = VLAppDelegate::mainViewController())
        main->showPlayCenterViewControllerWithWidArray(wids, m_selectIndex);
    // Comes after the hand-over, because it resets the index that the play centre is given.
    stopMedia();
}

void VLCollectionViewController::stopMedia() {
    // Reset before the reload, so the row falls back to its plain height. Calling this with
    // nothing playing leaves the index at -1.
    m_selectIndex = -1;
    m_inlinePlayer->hideViews();
    if (auto table = tableView())
        table->reloadData();
    m_inlinePlayer->stop();
}

void VLCollectionViewController::appCallInNotification() {
    // Pauses rather than stops, so the row stays selected and keeps its controls.
    m_inlinePlayer->pause();
}

// Another screen's player (a review further up the stack) reports through
// the same messages; without a player of its own this screen ignores them.
void VLCollectionViewController::IAudioStateObserver_PlayStatusPlaying() {
    if (!m_inlinePlayer->hasPlayer())
        return;
    m_inlinePlayer->playControlView()->setPlaying(true);
    // The play centre is paused as soon as this screen's player starts, so that the two do not
    // sound together. Nothing happens when there is no play centre.
    if (auto center = std::dynamic_pointer_cast<INowPlayingSongViewController>(
            VLNeighbours::shared().defaultPlayCenterViewCtrl()))
        center->pausePlay();
}

void VLCollectionViewController::IAudioStateObserver_PlayStatusPaused() {
    if (m_inlinePlayer->hasPlayer())
        m_inlinePlayer->playControlView()->setPlaying(false);
}

void VLCollectionViewController::IAudioStateObserver_PlayStatusStop() {
    if (!m_inlinePlayer->hasPlayer())
        return;
    m_inlinePlayer->playControlView()->setPlaying(false);
    // A stop asked for by the user must not lead on to the next work; only an end reached by
    // itself does.
    if (m_inlinePlayer->isUserStop())
        return;
    // The end arrives from inside the player; the next work replaces it once that call has returned.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // Remembers which row ended. If the user picks row 5 before the queued block runs, the index
    // no longer equals the ended 2 and the advance is dropped; stopMedia has the same effect by
    // setting -1.
    const int64_t ended = m_selectIndex;
    DispatchQueue::main()->async([weakSelf, ended] {
        // The screen may be gone by now, in which case the lock gives null and nothing runs. The
        // player's state is asked again because it too can change while the block waits.
        auto self = std::static_pointer_cast<VLCollectionViewController>(weakSelf.lock());
        if (self && self->m_selectIndex == ended && self->m_inlinePlayer->hasPlayer() &&
            !self->m_inlinePlayer->isUserStop())
            self->playNextOpus();
    });
}
