// The room's four lists under the header: the tabs with their counts, the
// rows of each tab, and the rules that keep a chat list at its newest line
// while the user has not scrolled away from it.
#include "ui/live/VLLiveRoomViewController.h"

#include "base/Tools/VLGlobalFunc.h"
#include "base/VLChatMsgInfo.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/VLMicOrderInfo.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/NSMutableAttributedString.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "ui/live/VLLiveRoomAudienceCell.h"
#include "ui/live/VLLiveRoomChatCell.h"
#include "ui/live/VLLiveRoomColors.h"
#include "ui/live/VLLiveRoomMicSortCell.h"

#include <algorithm>

namespace {

// Each value is the tab's position in the segmented control and also its bit in the reload mask,
// tab 3 being 1 << 3 = 8. Reordering the titles means changing these values and the mask constants
// with them.
enum Tab : long { kPublicTab = 0, kPrivateTab = 1, kAudienceTab = 2, kMicQueueTab = 3 };
// Each identifier ties a cell class registered in initTableView to the static cast made after
// dequeuing. Registering another class under the same identifier would make that cast invalid.
constexpr const char* kChatCellId = "sChatCellReusableId";
constexpr const char* kAudienceCellId = "sAudienceCellReusableId";
constexpr const char* kSortCellId = "sSortCellReusableId";

// Chat and gift lines are striped; event lines sit in their own grey box.
bool isStriped(long tab, int64_t kind) {
    if (kind == VLChatMsgKindPublicToAll || kind == VLChatMsgKindPublicToOne || kind == VLChatMsgKindPrivate)
        return true;
    // A gift line counts as striped in the public tab alone; in the private tab it would get the
    // white background.
    return tab == kPublicTab && kind == VLChatMsgKindGift;
}

UIColor stripeOf(long row) {
    // Rows count from 0, so the first is white, the second tinted, the third white again.
    return row % 2 == 1 ? colorWithRGBHex(kRoomRowStripe) : UIColor::whiteColor();
}

NSAttributedString countedTitle(const std::string& title, size_t count) {
    // Two runs of text make up the title: the name at 15 points, then the bracketed count at 12
    // points in red.
    NSMutableAttributedString text(title, {{NSFontAttributeName, UIFont::systemFontOfSize(15)}});
    text.appendAttributedString(NSAttributedString(
        platform::FormatString("(%@)", VLGlobalFunc::formatNumberStringWithNumber(static_cast<long>(count))),
        {{NSFontAttributeName, UIFont::systemFontOfSize(12)},
         {NSForegroundColorAttributeName, VLColorConfig::colorWithSystemHotRed()}}));
    return text;
}

} // namespace

// Run this before initTableView: the control is not added to any view here but reaches the screen
// as the table's header, and the first reload there already asks for it.
void VLLiveRoomViewController::initSegmentedControl() {
    const double width = view()->bounds().size.width;
    m_segmentedCtrl = std::make_shared<VLSegmentedControl>(
        CGRectMake(0, 0, width, kTabHeight), std::vector<std::string>{"公聊", "私聊", "观众", "麦序"}, 3);
    // Selected before the delegate is set, so this first choice cannot arrive at
    // segmentedControlClick as a user's click.
    m_segmentedCtrl->setSelectedSegmentIndex(kPublicTab);
    m_segmentedCtrl->setDelegate(std::static_pointer_cast<VLSegmentedControlDelegate>(strongSelf()));
    // Matches the selected tab, so a first tap on the public tab counts as a repeat and is
    // ignored.
    m_segmentedOldSelectIndex = kPublicTab;
}

void VLLiveRoomViewController::initTableView() {
    const CGSize size = view()->bounds().size;
    auto self = strongSelf();
    // Header and bottom bar are both taken off the height, so the table begins under the header
    // and ends at size.height - kBottomBarHeight, exactly where the button bar starts.
    m_tableView = std::make_shared<UITableView>(
        CGRectMake(0, kHeaderHeight, size.width, size.height - kBottomBarHeight - kHeaderHeight),
        UITableViewStyle::Plain);
    m_tableView->setBounces(false);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    // The table, the recognizer and the button are owned by this controller and store these
    // closures. A strong pointer in them would close a cycle and keep the room alive after it is
    // left.
    auto weak = weakSelf();
    auto delegate = std::weak_ptr<VLRoomCellDelegate>(std::static_pointer_cast<VLRoomCellDelegate>(self));
    // The delegate is given to a cell when it is made and stays with it through reuse, so the
    // methods that fill the cells do not set it again.
    m_tableView->registerClass(kChatCellId, [delegate](const std::string& identifier) {
        auto cell = std::make_shared<VLLiveRoomChatCell>(UITableViewCellStyle::Default, identifier);
        cell->setDelegate(delegate);
        return cell;
    });
    m_tableView->registerClass(kAudienceCellId, [delegate](const std::string& identifier) {
        auto cell = std::make_shared<VLLiveRoomAudienceCell>(UITableViewCellStyle::Default, identifier);
        cell->setDelegate(delegate);
        return cell;
    });
    m_tableView->registerClass(kSortCellId, [delegate](const std::string& identifier) {
        auto cell = std::make_shared<VLLiveRoomMicSortCell>(UITableViewCellStyle::Default, identifier);
        cell->setDelegate(delegate);
        return cell;
    });
    m_pan = std::make_shared<UIPanGestureRecognizer>([weak](UIGestureRecognizer& recognizer) {
        if (auto screen = weak.lock())
            screen->pan(static_cast<UIPanGestureRecognizer&>(recognizer));
    });
    m_pan->setDelegate(std::weak_ptr<UIGestureRecognizerDelegate>(self));
    m_tableView->addGestureRecognizer(m_pan);
    view()->addSubview(m_tableView);
    // The tabs are the list's header: they show from the start, also while the
    // chat has said nothing yet (or says nothing to a guest).
    reloadTable();

    // Added after the table, so it lies above the rows. With 50 points to the table's right edge
    // and a width of 44, a gap of 6 points remains. It starts out fully transparent.
    m_shrinkView = std::make_shared<UIButton>(CGRectMake(m_tableView->frame().size.width - 50, 140, 44, 44));
    m_shrinkView->setImage(imageFromCacheWithName("bf_shrink"), UIControlStateNormal);
    m_shrinkView->setContentMode(UIViewContentMode::Center);
    m_shrinkView->setAlpha(0);
    m_shrinkView->addTarget(
        this,
        [weak](UIControl&, UIEvent*) {
            if (auto screen = weak.lock())
                screen->shrinkViewClick();
        },
        UIControlEventTouchUpInside);
    view()->addSubview(m_shrinkView);
}

void VLLiveRoomViewController::initBottomBarView() {
    const CGSize size = view()->bounds().size;
    m_buttonBar =
        std::make_shared<UIView>(CGRectMake(0, size.height - kBottomBarHeight, size.width, kBottomBarHeight));
    m_buttonBar->setBackgroundColor(UIColor::whiteColor());
    // The red line takes the bar's top 2 points; the buttons therefore start at 2 and are 2 points
    // shorter than the bar.
    auto line = std::make_shared<UIView>(CGRectMake(0, 0, size.width, 2));
    line->setBackgroundColor(VLColorConfig::colorWithNormalRed());
    m_buttonBar->addSubview(line);
    auto weak = weakSelf();
    const char* pictures[] = {"bf_live_chat", "bf_live_sendgift", "bf_live_sort", "bf_live_invite_friends"};
    // Four equal shares of the width: in a bar of 320 points the buttons are 80 wide and start at
    // 0, 80, 160 and 240.
    const double buttonWidth = size.width / 4;
    for (size_t i = 0; i < 4; ++i) {
        auto button = std::make_shared<UIButton>(
            CGRectMake(buttonWidth * static_cast<double>(i), 2, buttonWidth, kBottomBarHeight - 2));
        button->setImage(imageFromCacheWithName(pictures[i]), UIControlStateNormal);
        m_buttonBar->addSubview(button);
        m_buttonBarButtons.push_back(button);
    }
    // Paired with the pictures above by position; a change in the order of one array needs the
    // same change in the other.
    void (VLLiveRoomViewController::*const actions[])() = {
        &VLLiveRoomViewController::chatBtnClick, &VLLiveRoomViewController::sendGiftBtnClick,
        &VLLiveRoomViewController::sortBtnClick, &VLLiveRoomViewController::inviteFriendsBtnClick};
    for (size_t i = 0; i < 4; ++i) {
        // The array is local to this method, so each closure takes its own copy of the member
        // pointer, which is still valid when the button is tapped later.
        auto action = actions[i];
        m_buttonBarButtons[i]->addTarget(
            this,
            [weak, action](UIControl&, UIEvent*) {
                if (auto screen = weak.lock())
                    ((*screen).*action)();
            },
            UIControlEventTouchUpInside);
    }
    view()->addSubview(m_buttonBar);
}

long VLLiveRoomViewController::selectedTab() const {
    // Before the control exists the public tab counts as selected, so the list methods can be
    // asked at any time.
    return m_segmentedCtrl ? m_segmentedCtrl->selectedSegmentIndex() : kPublicTab;
}

void VLLiveRoomViewController::updateSegmentCount() {
    if (!m_segmentedCtrl)
        return;
    // This count includes guests, unlike the member rows of the list. Ten entries with three
    // guests show 10 on the tab but give seven member rows and one guest row.
    m_segmentedCtrl->setAttributedTitle(countedTitle("观众", m_memberList.size()), kAudienceTab);
    m_segmentedCtrl->setAttributedTitle(countedTitle("麦序", m_micInfoList.size()), kMicQueueTab);
}

void VLLiveRoomViewController::showPrivateChatTipView() {
    // No tip is needed while the private chat is on screen. A shown tip goes away when
    // segmentedControlClick switches to either chat tab.
    if (m_segmentedCtrl && selectedTab() != kPrivateTab)
        m_segmentedCtrl->showTipViewAtIndex(kPrivateTab);
}

void VLLiveRoomViewController::reloadTableViewDataWithIndex(int mask) {
    // The counts stand on the tabs themselves and are refreshed whichever tab is open; the rows
    // are reloaded below only if their tab is the one showing.
    if (mask & (kAudience | kMicQueue))
        updateSegmentCount();
    const long tab = selectedTab();
    // The open tab's number is turned into its bit and looked up in the mask. With the private tab
    // open, 1 << 1 = 2 is tested, so a mask holding just the public and queue bits leaves the
    // table alone.
    if (tab >= 0 && tab <= kMicQueueTab && (mask & (1 << tab)))
        reloadTable();
}

void VLLiveRoomViewController::reloadTable() {
    if (!m_tableView)
        return;
    // Counts the reloads that really reach the table; calls made before it exists are left out.
    ++m_tableReloadCount;
    m_tableView->reloadData();
}

void VLLiveRoomViewController::segmentedControlClick(VLSegmentedControl&, long clickIndex) {
    // A second tap on the open tab changes nothing, so the user's scroll position is kept.
    if (clickIndex == m_segmentedOldSelectIndex)
        return;
    // A scroll still under way belongs to the list shown before.
    if (m_tableView)
        m_tableView->setContentOffset(m_tableView->contentOffset(), false);
    // The rows are chosen by selectedTab(), not by clickIndex, so the control must already have
    // moved its selection when it calls this method.
    reloadTable();
    m_segmentedOldSelectIndex = clickIndex;
    if (clickIndex == kPublicTab || clickIndex == kPrivateTab) {
        m_segmentedCtrl->hideAllTipView();
        // Has to follow the reload, as the target is worked out from the content height of the
        // list now shown. The audience and queue tabs are not scrolled.
        tableViewScrollToBottom();
    }
}

// True when what lies below the scroll offset fits into the visible height. With content 1000 and
// a table 400 high, offset 600 leaves 400 and is the bottom; offset 590 leaves 410 and is not.
// Content shorter than the table counts as the bottom at offset 0. The table must exist.
bool VLLiveRoomViewController::isTableAtBottom() const {
    return m_tableView->bounds().size.height >=
           m_tableView->contentSize().height - m_tableView->contentOffset().y;
}

// Hands out the flag itself, so that callers can both read and change it. Each chat has its own,
// which keeps its value while another tab is open; the audience and queue tabs have none and yield
// null.
bool* VLLiveRoomViewController::chatFollowFlag() {
    switch (selectedTab()) {
    case kPublicTab:
        return &m_publicSayIsNeedScrollToBottom;
    case kPrivateTab:
        return &m_privateSayIsNeedScrollToBottom;
    default:
        return nullptr;
    }
}

// Can only switch following on. Switching it off is left to the two scroll callbacks, so content
// that merely grew past the visible part does not stop a chat from following.
void VLLiveRoomViewController::adjustTableviewShouldScrollToBottom() {
    bool* follow = chatFollowFlag();
    if (follow && m_tableView && isTableAtBottom())
        *follow = true;
}

// Does nothing on tabs without a flag, or once the user has scrolled away from the end of the open
// chat.
void VLLiveRoomViewController::checkTableViewScrollToBottom() {
    bool* follow = chatFollowFlag();
    if (follow && *follow)
        tableViewScrollToBottom();
}

void VLLiveRoomViewController::tableViewScrollToBottom() {
    if (!m_tableView)
        return;
    // With content 1000 and a table 400 high the target is 600. With content 300 it would be -100,
    // which the clamp turns into 0 so that a short list stays at the top.
    const double bottom = m_tableView->contentSize().height - m_tableView->bounds().size.height;
    m_tableView->setContentOffset(CGPointMake(0, std::max(0.0, bottom)), true);
}

void VLLiveRoomViewController::scrollViewDidEndDragging(UIScrollView&, bool willDecelerate) {
    // The list is still gliding, so its resting place is unknown; scrollViewDidEndDecelerating
    // decides once it has stopped.
    if (willDecelerate)
        return;
    // This call sets the flag at the bottom and the next statement clears it anywhere else, so
    // after a drag the flag tells exactly whether the chat rests at its newest line.
    adjustTableviewShouldScrollToBottom();
    if (bool* follow = chatFollowFlag(); follow && !isTableAtBottom())
        *follow = false;
}

// The counterpart for a drag that ended in a glide: the same decision, taken at the final
// position.
void VLLiveRoomViewController::scrollViewDidEndDecelerating(UIScrollView&) {
    adjustTableviewShouldScrollToBottom();
    if (bool* follow = chatFollowFlag(); follow && !isTableAtBottom())
        *follow = false;
}

// Guests are counted apart and shown only as the number on the last row.
long VLLiveRoomViewController::audienceMemberCount() const {
    // Relies on the guest count that numberOfRowsInSection stored last. Ten entries with three
    // guests give 7, which is also the index of the guest row.
    return static_cast<long>(m_memberList.size()) - m_anonyUserCount;
}

// The row-th registered member in the list's order, so that no guest takes a member's row.
std::shared_ptr<VLChatMsgInfo> VLLiveRoomViewController::audienceMemberAt(long row) const {
    // Counts registered members alone. In the order guest, B, guest, D, row 0 gives B and row 1
    // gives D. The walk starts at the front for each call, and a row past the last member gives
    // null.
    long seen = 0;
    for (const auto& member : m_memberList) {
        if (member->isAnonyUser())
            continue;
        if (seen++ == row)
            return member;
    }
    return nullptr;
}

long VLLiveRoomViewController::numberOfRowsInSection(UITableView&, long) {
    switch (selectedTab()) {
    case kPublicTab:
        return static_cast<long>(m_publicMsgList.size());
    case kPrivateTab:
        return static_cast<long>(m_privateMsgList.size());
    case kAudienceTab:
        // Counted afresh here because the row count, the heights and the cells must all agree on
        // where the guest row lies; the other methods read this stored number.
        m_anonyUserCount = std::count_if(m_memberList.begin(), m_memberList.end(),
                                         [](const auto& member) { return member->isAnonyUser(); });
        // The extra row is the guest row, present even when there are no guests.
        return audienceMemberCount() + 1;
    case kMicQueueTab:
        // The extra row is the head row, which stays when the queue is empty. Queue entry i is
        // therefore found at row i + 1.
        return static_cast<long>(m_micInfoList.size()) + 1;
    default:
        return 0;
    }
}

double VLLiveRoomViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath path) {
    const long row = path.row;
    switch (selectedTab()) {
    case kPublicTab:
        // A row the list no longer holds gets height 0 instead of reading past its end.
        return row < static_cast<long>(m_publicMsgList.size()) ? m_rowHeights.heightOf(m_publicMsgList[row])
                                                               : 0;
    case kPrivateTab:
        return row < static_cast<long>(m_privateMsgList.size()) ? m_rowHeights.heightOf(m_privateMsgList[row])
                                                                : 0;
    case kAudienceTab:
        // The last row has its own height only if there are guests to report; with none it is as
        // high as a member row.
        if (row == audienceMemberCount() && m_anonyUserCount > 0)
            return VLLiveRoomAudienceCell::lastCellHeight();
        return VLLiveRoomAudienceCell::cellHeight();
    case kMicQueueTab:
        // Row 0 is the head, row 1 the singer, and each row from 2 on a waiting entry; micSortCell
        // picks its types by the same rule.
        return VLLiveRoomMicSortCell::cellHeightWithType(row == 0   ? VLLiveRoomMicSortCell::kHeadCell
                                                         : row == 1 ? VLLiveRoomMicSortCell::kSingerCell
                                                                    : VLLiveRoomMicSortCell::kQueuedCell);
    default:
        return 0;
    }
}

double VLLiveRoomViewController::heightForHeaderInSection(UITableView&, long) {
    return kTabHeight;
}

// The tabs are the list's only header, pinned at its top.
std::shared_ptr<UIView> VLLiveRoomViewController::viewForHeaderInSection(UITableView&, long) {
    return m_segmentedCtrl;
}

std::shared_ptr<UITableViewCell> VLLiveRoomViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                 NSIndexPath path) {
    const long tab = selectedTab();
    if (tab == kPublicTab || tab == kPrivateTab)
        return chatCell(table, tab, path.row);
    if (tab == kAudienceTab)
        return audienceCell(table, path.row);
    return micSortCell(table, path.row);
}

std::shared_ptr<UITableViewCell> VLLiveRoomViewController::chatCell(UITableView& table, long tab, long row) {
    auto cell =
        std::static_pointer_cast<VLLiveRoomChatCell>(table.dequeueReusableCellWithIdentifier(kChatCellId));
    const auto& list = tab == kPublicTab ? m_publicMsgList : m_privateMsgList;
    // The table needs a cell for each row it asks about, so a row outside the list returns one
    // without new data.
    if (row < 0 || row >= static_cast<long>(list.size()))
        return cell;
    // The entry is shared with the list, not copied. User details filled in below for a leaving
    // member therefore stay with the line, and later draws still have them when the member is gone
    // from the audience.
    const auto& line = list[static_cast<size_t>(row)];
    cell->setBackgroundColor(isStriped(tab, line->type()) ? stripeOf(row) : UIColor::whiteColor());
    // A leaving member's line shows the name the audience knew.
    if (tab == kPublicTab && line->type() == VLChatMsgKindExit)
        if (auto member = findUserInfoWithUID(line->uid()))
            line->copyUserInfo(member.get());
    cell->updateCellWithData(std::any(line));
    return cell;
}

std::shared_ptr<UITableViewCell> VLLiveRoomViewController::audienceCell(UITableView& table, long row) {
    auto cell = std::static_pointer_cast<VLLiveRoomAudienceCell>(
        table.dequeueReusableCellWithIdentifier(kAudienceCellId));
    cell->setBackgroundColor(UIColor::whiteColor());
    // The cell receives two kinds of data: a number for the guest row, a member record for the
    // others. std::any keeps the exact type, hence the cast to int64_t for the count.
    if (row == audienceMemberCount())
        cell->updateCellWithData(std::any(static_cast<int64_t>(m_anonyUserCount)));
    else
        cell->updateCellWithData(std::any(audienceMemberAt(row)));
    // Repeated on each use and after the data is set, since a reused cell may come from another
    // row.
    cell->setManageBtnHidden(true);
    return cell;
}

std::shared_ptr<UITableViewCell> VLLiveRoomViewController::micSortCell(UITableView& table, long row) {
    auto cell =
        std::static_pointer_cast<VLLiveRoomMicSortCell>(table.dequeueReusableCellWithIdentifier(kSortCellId));
    cell->setBackgroundColor(stripeOf(row));
    const auto queued = static_cast<long>(m_micInfoList.size());
    if (row == 0) {
        // Stays empty while nobody is queued. Otherwise it carries the time on the microphone and
        // this user's own place, where 0 means not queued.
        std::any head;
        if (queued > 0)
            head = nlohmann::json{{"time", m_onMicTime}, {"order", getSelfMicOrderList()}};
        cell->updateCellWithData(head, VLLiveRoomMicSortCell::kHeadCell, "");
    } else if (row <= queued) {
        // Rows run one ahead of the list because of the head row: row 3 shows entry 2 and is
        // labelled "3". The singer in row 1 has no number.
        cell->updateCellWithData(std::any(m_micInfoList[static_cast<size_t>(row - 1)]),
                                 row == 1 ? VLLiveRoomMicSortCell::kSingerCell
                                          : VLLiveRoomMicSortCell::kQueuedCell,
                                 row == 1 ? "" : platform::FormatString("%ld", row));
    }
    return cell;
}

void VLLiveRoomViewController::didSelectRowAtIndexPath(UITableView&, NSIndexPath path) {
    const long tab = selectedTab();
    const long row = path.row;
    if (tab == kPublicTab || tab == kPrivateTab) {
        // The index is checked again, as the list may have changed since the rows were last
        // loaded.
        const auto& list = tab == kPublicTab ? m_publicMsgList : m_privateMsgList;
        if (row >= 0 && row < static_cast<long>(list.size()))
            selectChatLine(list[static_cast<size_t>(row)]);
    } else if (tab == kAudienceTab && row >= 0 && row < audienceMemberCount()) {
        // The card shows the member's own record, as a tap on the row's photo
        // does: a copy of the user fields alone would lose the member's role,
        // follow and mute state, which the card's buttons go by.
        auto member = audienceMemberAt(row);
        // A tap on the user's own row opens no card. The guest row was already ruled out above,
        // its index being equal to audienceMemberCount().
        if (member && member->uid() != LoginManager::defaultManager().getUID())
            showUserCard(member);
    } else if (tab == kMicQueueTab && row >= 1 && row <= static_cast<long>(m_micInfoList.size())) {
        // The head row is excluded by row >= 1, and subtracting 1 undoes the shift that
        // micSortCell applies.
        manageMicOrder(m_micInfoList[static_cast<size_t>(row - 1)]);
    }
}
