// The play centre's list under the singer card: the VIP seats with what the
// listener spent, the comments page by page behind a pull-up footer, posting
// a comment or a reply and showing it at once, the sheet of a comment (reply,
// home page, delete), the picture stretched by a pull and the back-to-top
// button.
#include "ui/works/NowPlayingSongViewController.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/IVLChatInputView.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "base/model/OpusInfo.h"
#include "http/VLHTTPFactory.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/PullRefreshFooterView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLImagePlayerView.h"
#include "ui/works/CommentSectionTitleCell.h"
#include "ui/works/CommentTableViewCell.h"
#include "ui/works/PlayerTopMenuBar.h"
#include "ui/works/VLUserInfoTableViewCell.h"
#include "ui/works/VLVipSeatCell.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns the work's detail and its comment pages into table rows, and sends the listener's
// comments, replies and deletions to the service. Answers land in m_commentArray, from which rows,
// heights and titles are read; m_commentHeights runs parallel to it, so each change to one must be
// matched in the other before the table is told. Requests note m_generation when they leave, and
// page and post answers are dropped if it has moved on. A footer in the table stands for a further
// page to fetch, and pulling it starts the next request. Cell registration must come before rows
// are asked for.
constexpr const char* kVipTitleCellId = "VipTitleCell";
constexpr const char* kVipSeatCellId = "VipSeatCell";
constexpr const char* kNoFansCellId = "NoFansCell";
constexpr const char* kCommentTitleCellId = "CommentTitleCell";
constexpr const char* kCommentCellId = "CommentCell";
constexpr const char* kCostFormat = "您已经消费了%d金币";
constexpr const char* kNoFansText = "TA还没有任何礼物，您只要送一个礼物就能上贵宾席了！";
constexpr const char* kCommentTitle = "评论";
constexpr const char* kNoCommentTitle = "暂无评论";
constexpr const char* kPostedHud = "发表评论成功";
constexpr const char* kPostFailedHud = "发表评论失败！";
constexpr const char* kReplyPlaceholder = "回复%@：";
constexpr const char* kDeleteQuestion = "是否确定删除该评论？";
constexpr const char* kNoRightHud = "没有权限删除!";
constexpr const char* kDeleteFailedHud = "删除评论失败!";
constexpr const char* kDeleteTitle = "删除评论";
constexpr const char* kReplyTitle = "回复此评论";
constexpr const char* kHomePageTitle = "查看TA的个人主页";
constexpr double kNoFansHeight = 100;
constexpr double kInputHeight = 50;
constexpr double kFooterReplaceDelay = 0.3;
constexpr unsigned kFooterTextColor = 0x666666;
// The rocket keeps clear of the tab bar and a margin above it.
constexpr double kRocketAboveBottom = 44 + 20;

// The comment sheets by who is looking: one's own comment, another's on
// another's work, another's on one's own work.
enum CommentSheetTag : long { kOwnCommentSheet = 1, kOthersCommentSheet = 2, kOwnWorkSheet = 3 };
// None stands for a button with no action, so a click outside the known choices ends quietly in
// the switch.
enum class CommentAction { None, Reply, HomePage, Delete };

// The sheet reports only a position, so each list here must keep the order in which
// showCommentSheet adds its buttons. Button 1 of kOthersCommentSheet gives HomePage, while button
// 1 of kOwnCommentSheet is past its single entry and gives None. A tag that is neither of the
// first two is read as kOwnWorkSheet.
CommentAction actionOf(long tag, long button) {
    static const std::vector<CommentAction> own{CommentAction::Delete};
    static const std::vector<CommentAction> others{CommentAction::Reply, CommentAction::HomePage};
    static const std::vector<CommentAction> onOwnWork{CommentAction::Reply, CommentAction::HomePage,
                                                      CommentAction::Delete};
    const auto& actions = tag == kOwnCommentSheet ? own : tag == kOthersCommentSheet ? others : onOwnWork;
    return button >= 0 && button < static_cast<long>(actions.size()) ? actions[button] : CommentAction::None;
}

// Comments are matched by this string form of their id everywhere, since row numbers shift when
// entries are added or removed.
std::string idOf(const nlohmann::json& entry) {
    return platform::Json::getString(entry, "id");
}

} // namespace

// The bar waits just below the view's lower edge and rises with the keyboard.
void NowPlayingSongViewController::initChatInputView() {
    // m_tableView must exist before this runs, because registerCommentCells at the end uses it
    // without a check.
    const CGRect bounds = view()->bounds();
    m_chatInputView = VLNeighbours::shared().makeChatInputView(
        CGRectMake(0, bounds.size.height, bounds.size.width, kInputHeight));
    auto self = std::dynamic_pointer_cast<NowPlayingSongViewController>(shared_from_this());
    // The factory hands back a general view, so the bar's own interface is reached by a cast. If
    // that fails, the view is still added but reports to no delegate.
    if (auto input = std::dynamic_pointer_cast<IVLChatInputView>(m_chatInputView))
        input->setDelegate(std::static_pointer_cast<VLChatInputViewDelegate>(self));
    if (m_chatInputView)
        view()->addSubview(m_chatInputView);
    if (m_commentBtn)
        m_commentBtn->addTarget(
            this, [this](UIControl&, UIEvent*) { commonBtnClick(); }, UIControlEventTouchUpInside);
    registerCommentCells();
}

// The class made for an identifier must be the one commentCellForRow casts to, because that cast
// is static and would not notice a mismatch.
void NowPlayingSongViewController::registerCommentCells() {
    m_tableView->registerClass(kVipTitleCellId, [](const std::string& id) {
        return std::make_shared<CommentSectionTitleCell>(id, UIImage::imageNamed("vip_seat"));
    });
    m_tableView->registerClass(kCommentTitleCellId, [](const std::string& id) {
        return std::make_shared<CommentSectionTitleCell>(id, nullptr);
    });
    m_tableView->registerClass(kVipSeatCellId,
                               [](const std::string& id) { return std::make_shared<VLVipSeatCell>(id); });
    m_tableView->registerClass(kCommentCellId,
                               [](const std::string& id) { return std::make_shared<CommentTableViewCell>(id); });
    m_tableView->registerClass(kNoFansCellId, [](const std::string& id) {
        auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, id);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        cell->textLabel()->setFont(UIFont::systemFontOfSize(14));
        cell->textLabel()->setTextAlignment(NSTextAlignment::Center);
        // Zero lifts the limit on lines, so the long sentence wraps inside the row.
        cell->textLabel()->setNumberOfLines(0);
        cell->textLabel()->setText(kNoFansText);
        return cell;
    });
}

// A new work: its comments start again from page 1, after the barrage's.
void NowPlayingSongViewController::updateUI() {
    // Both lists are emptied together so that their sizes stay equal, and the page is reset before
    // the fetch because fetchCommentData reads m_currentPage as it sends.
    m_commentArray.clear();
    m_commentHeights.clear();
    m_currentPage = 1;
    fetchBarrageCommentData();
    fetchCommentData();
}

// Read from m_opusDetailInfo at each call and not kept apart, so the seat rows follow whatever
// detail is held at that moment.
const nlohmann::json& NowPlayingSongViewController::hotFans() const {
    return platform::Json::getArray(m_opusDetailInfo, "hotfans");
}

long NowPlayingSongViewController::numberOfCommentRowsInSection(long section) const {
    switch (section) {
    case kVipTitleSection:
    case kCommentTitleSection:
        return 1;
    case kVipSeatSection:
        // With no fans one row remains for the invitation text: 0 fans give 1 row, 3 fans give 3.
        // Height and cell are chosen by the same emptiness test and must stay in agreement with
        // this.
        return std::max<long>(1, static_cast<long>(hotFans().size()));
    case kCommentSection:
        return static_cast<long>(m_commentArray.size());
    default:
        return 0;
    }
}

// Comment heights are measured on first request and then remembered, with -1 marking a row not yet
// measured. Rows outside the list and unknown sections get 0.
double NowPlayingSongViewController::heightForCommentRow(NSIndexPath path) {
    switch (path.section) {
    case kVipTitleSection:
    case kCommentTitleSection:
        return CommentSectionTitleCell::kHeight;
    case kVipSeatSection:
        return hotFans().empty() ? kNoFansHeight : VLVipSeatCell::getCellHeight();
    case kCommentSection:
        break;
    default:
        return 0;
    }
    if (path.row < 0 || path.row >= static_cast<long>(m_commentArray.size()))
        return 0;
    // The list changed without its heights (a stop empties it): measure anew.
    if (m_commentHeights.size() != m_commentArray.size())
        m_commentHeights.assign(m_commentArray.size(), -1);
    // This is a reference into the vector, so the measured value is stored for the next request as
    // well as returned.
    double& height = m_commentHeights[static_cast<size_t>(path.row)];
    if (height < 0)
        height = CommentTableViewCell::heightForComment(m_commentArray[static_cast<size_t>(path.row)], screenWidth());
    return height;
}

// Cells are reused, so each branch fills in the content that may differ from the cell's last use.
// The invitation cell needs no filling because its text was set when it was registered.
std::shared_ptr<UITableViewCell> NowPlayingSongViewController::commentCellForRow(UITableView& table,
                                                                                 NSIndexPath path) {
    if (path.section == kVipTitleSection) {
        auto cell = std::static_pointer_cast<CommentSectionTitleCell>(
            table.dequeueReusableCellWithIdentifier(kVipTitleCellId));
        // No figure (a negative cost) leaves the strip without words.
        const int cost = platform::Json::getInt(m_opusDetailInfo, "mycost", 0);
        cell->setTitle(cost >= 0 ? platform::FormatString(kCostFormat, cost) : std::string());
        return cell;
    }
    if (path.section == kVipSeatSection) {
        const auto& fans = hotFans();
        if (fans.empty())
            return table.dequeueReusableCellWithIdentifier(kNoFansCellId);
        auto cell =
            std::static_pointer_cast<VLVipSeatCell>(table.dequeueReusableCellWithIdentifier(kVipSeatCellId));
        // The clamp needs an upper bound of at least 0, which the empty case above has ensured.
        // With 3 fans a row of 5 is held at index 2.
        const auto row = static_cast<size_t>(std::clamp<long>(path.row, 0, static_cast<long>(fans.size()) - 1));
        // The last argument is true for the final seat only: with 3 fans, row 2 gives 2 + 1 == 3.
        cell->updateCellWithSeat(fans[row], path.row, row + 1 == fans.size());
        return cell;
    }
    if (path.section == kCommentTitleSection) {
        auto cell = std::static_pointer_cast<CommentSectionTitleCell>(
            table.dequeueReusableCellWithIdentifier(kCommentTitleCellId));
        // The title depends on whether the list is empty, so code that adds or removes comments
        // has to reload this section too.
        cell->setTitle(m_commentArray.empty() ? kNoCommentTitle : kCommentTitle);
        return cell;
    }
    auto cell =
        std::static_pointer_cast<CommentTableViewCell>(table.dequeueReusableCellWithIdentifier(kCommentCellId));
    if (path.row >= 0 && path.row < static_cast<long>(m_commentArray.size()))
        cell->updateCellWithData(m_commentArray[static_cast<size_t>(path.row)], path.row,
                                 heightForCommentRow(path));
    return cell;
}

// The answer of an earlier work is dropped: its comments are not this work's.
void NowPlayingSongViewController::fetchCommentData() {
    // The request may outlive the screen, so the callbacks hold it weakly and lock it only for the
    // time they run.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    const uint64_t generation = m_generation;
    // Both callbacks pass through this one test: it yields the screen only if it still exists and
    // m_generation is what it was at sending.
    auto current = [weakSelf, generation]() -> std::shared_ptr<NowPlayingSongViewController> {
        auto screen = std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock());
        return screen && screen->m_generation == generation ? screen : nullptr;
    };
    // A wid that is not a number becomes 0 through atoll. The page number is not advanced here but
    // only once a page has arrived.
    VLHTTPFactory::defaultWorkModel().fetchCommentWithWidPage(
        std::atoll(getCurrentWid().c_str()), m_currentPage,
        [current](const std::optional<nlohmann::json>& reply) {
            if (auto screen = current())
                screen->commentPageArrived(reply);
        },
        [current](const NSErrorPtr&) {
            // The footer comes back so that the same page can be pulled for again.
            if (auto screen = current()) {
                // Removing first ends the footer's loading state and clears the pointer, so the
                // call after it builds a fresh footer. m_currentPage has not moved, hence the next
                // pull asks for the same page.
                screen->removeFooterView();
                screen->addFooterView();
            }
        });
}

// Appends one page. The old footer goes first whatever the answer holds; an answer that is no
// object then leaves the list and the page number as they were.
void NowPlayingSongViewController::commentPageArrived(const std::optional<nlohmann::json>& reply) {
    removeFooterView();
    if (!reply || !reply->is_object())
        return;
    const nlohmann::json& list = platform::Json::getArray(*reply, "list");
    // Taken before the loop, since the first push_back would upset the comparison. If 20 comments
    // have 20 heights, 20 new ones get -1 and the old measurements survive; if the sizes differ
    // already, heightForCommentRow starts the heights afresh.
    const bool measured = m_commentHeights.size() == m_commentArray.size();
    for (const auto& entry : list)
        if (entry.is_object()) {
            m_commentArray.push_back(entry);
            if (measured)
                m_commentHeights.push_back(-1);
        }
    // The reload comes before addFooterView, which places the footer by the height of the content.
    m_tableView->reloadData();
    ++m_currentPage;
    // A full page suggests that more may follow, and a shorter one ends the paging. The count is
    // that of the raw list, so entries skipped above do not make a full page look short. When the
    // total is an exact multiple of the page size, one last empty page arrives and no footer is
    // added.
    if (list.size() == kCommentPageSize)
        addFooterView();
}

// Places the footer under the content, either by moving the one already in the table or by making
// a new one. It can therefore be called again whenever the content height changes.
void NowPlayingSongViewController::addFooterView() {
    if (!m_tableView)
        return;
    // Pending layout is finished first, so that contentSize already counts rows just loaded or
    // inserted.
    m_tableView->layoutIfNeeded();
    const CGRect table = m_tableView->frame();
    // A short list would leave the footer in mid-screen, so it never sits higher than the bottom
    // bar's upper edge. On a screen 667 high with a bar of 50, content of 300 puts it at 617 and
    // content of 900 puts it at 900.
    const double top = std::max(screenSize().height - kBottomBarHeight, m_tableView->contentSize().height);
    const CGRect frame = CGRectMake(0, top, table.size.width, table.size.height);
    // A footer already in this table keeps its state and delegate and only changes its place.
    if (m_refreshFooterView && m_refreshFooterView->superview().get() == m_tableView.get()) {
        m_refreshFooterView->setFrame(frame);
    } else {
        m_refreshFooterView = std::make_shared<PullRefreshFooterView>(
            frame, UIImage::imageNamed("blackArrow.png"), HexColor(kFooterTextColor));
        auto self = std::dynamic_pointer_cast<NowPlayingSongViewController>(shared_from_this());
        m_refreshFooterView->setDelegate(std::static_pointer_cast<PullRefreshViewDelegate>(self));
        m_tableView->addSubview(m_refreshFooterView);
    }
    m_refreshFooterView->refreshLastUpdatedDate();
}

// Ends the loading state while the footer is still in the table, then takes it out.
void NowPlayingSongViewController::removeFooterView() {
    if (m_refreshFooterView && m_tableView && m_refreshFooterView->superview().get() == m_tableView.get()) {
        m_reloading = false;
        m_refreshFooterView->dataSourceDidFinishLoading(*m_tableView);
        m_refreshFooterView->removeFromSuperview();
    }
    // The pointer is cleared even if the footer was not in the table. A null pointer is what the
    // scroll handlers and the delayed replacement read as having no footer.
    m_refreshFooterView.reset();
}

void NowPlayingSongViewController::pullRefreshViewDidTriggerRefresh(PullRefreshView&) {
    // removeFooterView clears this flag when it takes the footer out. The fetch needs no argument,
    // because m_currentPage already names the next page: after page 1 has arrived it is 2.
    m_reloading = true;
    fetchCommentData();
}

std::optional<NSDate> NowPlayingSongViewController::pullRefreshViewLastUpdated(PullRefreshView&) {
    // No time of the last load is kept; the footer is given the present moment whenever it asks.
    return NSDate::date();
}

// Starts a new comment, as against a reply: the context carries a wid but no pid, and postComment
// tells the two apart by that.
void NowPlayingSongViewController::commonBtnClick() {
    if (!checkLoginState())
        return;
    auto input = std::dynamic_pointer_cast<IVLChatInputView>(m_chatInputView);
    if (!input)
        return;
    // replyComment may have left the name of someone being answered in the placeholder, so it is
    // cleared here.
    input->setPlaceholder("");
    input->setUserDataInfo({{"wid", getCurrentWid()}});
    input->becomeFirstResponder();
}

// The reply context goes as the request leaves: the next text is a new
// comment unless a reply is started again.
void NowPlayingSongViewController::textFieldDone(IVLChatInputView& bar) {
    // The context must still be in place when postComment runs. That call copies what its
    // callbacks need, so the bar's context can be cleared straight after it.
    bar.resignFirstResponder();
    postComment(bar.getInputText(), bar.userDataInfo());
    bar.setUserDataInfo(nullptr);
}

// The text goes as typed; the request layer escapes it. A comment belongs to
// the work it was started on, even when that work ended while it was typed;
// answered after its work has gone, it is not shown under the next one.
void NowPlayingSongViewController::postComment(const std::string& text, const nlohmann::json& context) {
    // The presence of pid decides the request. A context with only a wid adds a comment to that
    // work, while one with pid 7 answers comment 7 and uses uid and uname just for the row shown
    // locally.
    const bool isReply = context.is_object() && context.contains("pid");
    const std::string startedOn = context.is_object() ? platform::Json::getString(context, "wid") : "";
    // Without a usable context the text goes to the work being played now.
    const std::string wid = startedOn.empty() ? getCurrentWid() : startedOn;
    const int64_t touid = isReply ? platform::Json::getInt64(context, "uid") : 0;
    std::optional<std::string> uname;
    if (isReply)
        uname = platform::Json::getString(context, "uname");
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    const uint64_t generation = m_generation;
    auto success = [weakSelf, generation, wid, text, touid,
                    uname](const std::optional<nlohmann::json>& reply) {
        // Shown before the checks, so the listener learns of the success even if the screen has
        // closed or another work is playing.
        VLAlertView::showSuccessHUD(kPostedHud);
        auto screen = std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock());
        // The generation alone is not enough. It is noted at sending, so a comment started on work
        // A but sent during work B would match it; comparing the wid keeps that comment out of B's
        // list.
        if (!screen || screen->m_generation != generation || screen->getCurrentWid() != wid)
            return;
        const std::string id = reply ? idOf(*reply) : std::string();
        screen->updateTableViewWithNewComment(text, id, touid, uname);
    };
    auto failure = [](const NSErrorPtr&) { VLAlertView::showErrorHUD(kPostFailedHud); };
    auto& model = VLHTTPFactory::defaultWorkModel();
    if (isReply)
        model.replyCommentWithID(platform::Json::getInt64(context, "pid"), text, success, failure);
    else
        model.addCommentWithID(std::atoll(wid.c_str()), text, success, failure);
}

// The new entry is kept as the service would send it, escaped, so the rows
// decode it like every other.
void NowPlayingSongViewController::updateTableViewWithNewComment(const std::string& text, const std::string& pid,
                                                                 int64_t touid,
                                                                 const std::optional<std::string>& uname) {
    // Puts a posted comment at the top without fetching again, and keeps list, heights, table and
    // counters in step.
    if (text.empty())
        return;
    auto& login = LoginManager::defaultManager();
    const std::string picture = login.getPicUrl();
    // The picture address may be escaped already, so it is decoded before being encoded, which
    // avoids escaping it twice. If it cannot be decoded it is encoded as it stands.
    nlohmann::json entry = {{"avatar", stringEncode(stringDecode(picture).value_or(picture))},
                            {"content", stringEncode(text)},
                            {"id", pid},
                            {"wid", m_opusInfo ? platform::FormatString("%ld", m_opusInfo->kid) : getCurrentWid()},
                            {"uid", login.getUID()},
                            {"nick", stringEncode(login.getNickName())},
                            {"tm", static_cast<int64_t>(std::floor(NSDate::now()))},
                            {"subcmt", 0},
                            {"touid", touid}};
    // Stored without encoding, because replyComment took it from the nick of a loaded entry, which
    // is escaped already.
    if (uname)
        entry["touname"] = *uname;
    // The sizes are compared before the comment goes in. With 5 comments and 5 heights both become
    // 6, and the -1 in front has only the new row measured.
    if (m_commentHeights.size() == m_commentArray.size())
        m_commentHeights.insert(m_commentHeights.begin(), -1);
    m_commentArray.insert(m_commentArray.begin(), std::move(entry));
    // The entry must be in m_commentArray by now, because the table asks for the row count, which
    // has to be one higher.
    m_tableView->insertRowsAtIndexPaths({NSIndexPath::indexPathForRow(0, kCommentSection)},
                                        UITableViewRowAnimation::Automatic);
    // The title may have to change from its empty wording, and the older comments have each moved
    // down a row, which their cells are told when filled.
    m_tableView->reloadSections({kCommentTitleSection, kCommentSection}, UITableViewRowAnimation::None);
    // The content has grown by a row, so the footer must move down. It is checked again after the
    // delay, because a page may have arrived meanwhile and removed it.
    if (m_refreshFooterView) {
        std::weak_ptr<UIResponder> weakSelf = weak_from_this();
        DispatchQueue::main()->after(kFooterReplaceDelay, [weakSelf] {
            auto screen = std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock());
            if (screen && screen->m_refreshFooterView)
                screen->addFooterView();
        });
    }
    m_userInfoCell->increaseLabelCountWithType(VLUserInfoTableViewCell::kComment);
    if (m_opusInfo) {
        m_opusInfo->commCnt += 1;
        // The detail keeps its own copy of the count, which is set from commCnt so that the two
        // agree: 12 becomes 13 in both.
        m_opusDetailInfo["comment"] = m_opusInfo->commCnt;
    }
}

// A comment opens its sheet and a seat opens the fan's home page. The invitation row does nothing,
// since row 0 is not below a fan count of 0, and title rows match neither test.
void NowPlayingSongViewController::didSelectRowAtIndexPath(UITableView&, NSIndexPath path) {
    if (path.section == kCommentSection && path.row >= 0 &&
        path.row < static_cast<long>(m_commentArray.size())) {
        showCommentSheet(m_commentArray[static_cast<size_t>(path.row)]);
        return;
    }
    const auto& fans = hotFans();
    if (path.section == kVipSeatSection && path.row >= 0 && path.row < static_cast<long>(fans.size()))
        pushHomePage(platform::FormatString("%ld", platform::Json::getInt64(fans[path.row], "uid")),
                     std::nullopt);
}

// The buttons follow who is looking: the author deletes, others reply or
// look, and the work's owner may also delete.
void NowPlayingSongViewController::showCommentSheet(const nlohmann::json& entry) {
    const std::string viewer = LoginManager::defaultManager().getUID();
    const std::string author = platform::Json::getString(entry, "uid");
    // A listener who is not logged in has an empty uid, which must not count as equal to an
    // author's missing uid.
    const bool ownComment = !viewer.empty() && viewer == author;
    const bool ownWork = !viewer.empty() && m_opusInfo && platform::FormatString("%ld", m_opusInfo->uid) == viewer;
    long tag = kOthersCommentSheet;
    std::vector<std::string> buttons{kReplyTitle, kHomePageTitle};
    // One's own comment is tested first, so on one's own work it still offers only deletion and no
    // reply to oneself.
    if (ownComment) {
        tag = kOwnCommentSheet;
        buttons = {kDeleteTitle};
    } else if (ownWork) {
        tag = kOwnWorkSheet;
        buttons.push_back(kDeleteTitle);
    }
    auto self = std::dynamic_pointer_cast<NowPlayingSongViewController>(shared_from_this());
    auto sheet = std::make_shared<UIActionSheet>("", std::static_pointer_cast<UIActionSheetDelegate>(self), "取消",
                                                 "", buttons);
    sheet->setTag(tag);
    sheet->setActionSheetStyle(UIActionSheetStyle::BlackTranslucent);
    // A copy is kept, since the reference points into m_commentArray, which may change while the
    // sheet is open. The sheet itself carries only the tag.
    m_sheetComment = entry;
    sheet->showInView(m_tableView);
}

// Tag 0 is the report sheet; the others are a comment's.
void NowPlayingSongViewController::clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) {
    if (sheet.tag() == kReportSheetTag)
        reportSheetClick(buttonIndex);
    else
        commentCellClickWithActionSheet(sheet, buttonIndex);
}

// The choice acts on the comment the sheet was opened on, and only while it
// is still loaded: meanwhile the work may have ended or new rows moved it.
void NowPlayingSongViewController::commentCellClickWithActionSheet(UIActionSheet& sheet, long buttonIndex) {
    // Taking the entry out leaves null behind, so each opened sheet acts at most once and
    // cancelling forgets the comment as well.
    const nlohmann::json kept = std::exchange(m_sheetComment, nullptr);
    if (buttonIndex == sheet.cancelButtonIndex() || !kept.is_object())
        return;
    const nlohmann::json* loaded = loadedComment(idOf(kept));
    if (!loaded)
        return;
    // Copied because the pointer from loadedComment is good only until m_commentArray changes, and
    // the actions below should not depend on that.
    const nlohmann::json entry = *loaded;
    switch (actionOf(sheet.tag(), buttonIndex)) {
    case CommentAction::Reply:
        replyComment(entry);
        break;
    case CommentAction::HomePage:
        pushHomePage(platform::FormatString("%ld", platform::Json::getInt64(entry, "uid")),
                     CommentTableViewCell::decodedText(entry, "nick"));
        break;
    case CommentAction::Delete:
        deleteComment(idOf(entry));
        break;
    case CommentAction::None:
        break;
    }
}

// Returns the first entry with this id, or null if none is loaded. The pointer leads into
// m_commentArray, so it must not be kept across anything that adds or removes comments.
const nlohmann::json* NowPlayingSongViewController::loadedComment(const std::string& id) const {
    auto found = std::find_if(m_commentArray.begin(), m_commentArray.end(),
                              [&id](const nlohmann::json& entry) { return idOf(entry) == id; });
    return found == m_commentArray.end() ? nullptr : &*found;
}

// Removes the comment and its height at the same index, so the other measurements stay with their
// rows. An id that is not loaded changes nothing. The caller has to reload the table.
void NowPlayingSongViewController::removeLoadedComment(const std::string& id) {
    auto found = std::find_if(m_commentArray.begin(), m_commentArray.end(),
                              [&id](const nlohmann::json& entry) { return idOf(entry) == id; });
    if (found == m_commentArray.end())
        return;
    const auto index = found - m_commentArray.begin();
    // Sizes and index are taken before the comment is erased; afterwards the iterator would be
    // invalid and the sizes would no longer match.
    if (m_commentHeights.size() == m_commentArray.size())
        m_commentHeights.erase(m_commentHeights.begin() + index);
    m_commentArray.erase(found);
}

void NowPlayingSongViewController::replyComment(const nlohmann::json& entry) {
    if (!checkLoginState())
        return;
    auto input = std::dynamic_pointer_cast<IVLChatInputView>(m_chatInputView);
    if (!input)
        return;
    // The pid marks this as a reply for postComment. The name is kept escaped, as the rows expect
    // it, while the placeholder below shows it decoded.
    input->setUserDataInfo({{"wid", getCurrentWid()},
                            {"pid", platform::Json::getInt64(entry, "id")},
                            {"uid", platform::Json::getInt64(entry, "uid")},
                            {"uname", platform::Json::getString(entry, "nick")}});
    input->setPlaceholder(platform::FormatString(kReplyPlaceholder, CommentTableViewCell::decodedText(entry, "nick")));
    input->becomeFirstResponder();
}

void NowPlayingSongViewController::deleteComment(const std::string& id) {
    if (!checkLoginState())
        return;
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // Only the id is held while the question is open, because the list may change in that time.
    // Index 1 is the confirming choice; any other leaves the comment alone.
    VLAlertView::shareAlertView().showChoiceAlert(kDeleteQuestion, [weakSelf, id](long index) {
        auto screen = std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock());
        if (screen && index == 1)
            screen->confirmDeleteComment(id);
    });
}

// Only the work's owner and the comment's author may delete; the counters stay.
void NowPlayingSongViewController::confirmDeleteComment(const std::string& id) {
    // Looked up again after the question; if the comment is no longer loaded, nothing is sent.
    const nlohmann::json* entry = loadedComment(id);
    if (!entry)
        return;
    const std::string viewer = LoginManager::defaultManager().getUID();
    const bool ownWork = m_opusInfo && platform::FormatString("%ld", m_opusInfo->uid) == viewer;
    // The rights are tested again here because the login or the playing work may have changed
    // since the sheet was built. Without m_opusInfo the viewer cannot count as the owner, and an
    // empty uid is refused outright.
    if (viewer.empty() || (!ownWork && platform::Json::getString(*entry, "uid") != viewer)) {
        VLAlertView::showErrorHUD(kNoRightHud);
        return;
    }
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    VLHTTPFactory::defaultWorkModel().deleteCommentWithID(
        platform::Json::getInt64(*entry, "id"),
        [weakSelf, id](const std::optional<nlohmann::json>&) {
            auto screen = std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock());
            if (!screen)
                return;
            // The row goes only after the service has agreed, and by id, since new comments may
            // have shifted it while the request ran. The title is reloaded too, as the list may
            // now be empty.
            screen->removeLoadedComment(id);
            screen->m_tableView->reloadSections({kCommentTitleSection, kCommentSection},
                                                UITableViewRowAnimation::None);
        },
        [](const NSErrorPtr&) { VLAlertView::showErrorHUD(kDeleteFailedHud); });
}

// The same object is needed in two roles, as IPersonHomePageViewController to load and as a view
// controller to push. If the cast or the navigation is missing, nothing opens. The nick is
// optional, and seats pass none.
void NowPlayingSongViewController::pushHomePage(const std::string& uid, const std::optional<std::string>& nick) {
    auto navigation = VLAppDelegate::rootNavController();
    auto screen = VLNeighbours::shared().makePersonHomePageViewController();
    auto homePage = std::dynamic_pointer_cast<IPersonHomePageViewController>(screen);
    if (!navigation || !homePage)
        return;
    homePage->loadDataWithUID(uid, nick);
    navigation->pushViewController(screen, true);
}

void NowPlayingSongViewController::scrollViewDidScroll(UIScrollView& scrollView) {
    if (&scrollView != m_tableView.get())
        return;
    // The footer follows the scrolling only while m_isInCurrentView is set; the picture and the
    // back-to-top button follow it regardless.
    if (m_isInCurrentView && m_refreshFooterView)
        m_refreshFooterView->scrollViewDidScroll(scrollView);
    const double y = scrollView.contentOffset().y;
    stretchPicture(y);
    // On a screen 667 high the button is wanted from an offset of 333.5 onwards.
    showScrollToTop(y >= screenSize().height / 2);
}

void NowPlayingSongViewController::scrollViewDidEndDragging(UIScrollView& scrollView, bool) {
    if (&scrollView == m_tableView.get() && m_isInCurrentView && m_refreshFooterView)
        m_refreshFooterView->scrollViewDidEndDragging(scrollView);
}

// Pulled down past its top, the picture grows by the pull and stays at the
// visible top with the top bar. A fast fling may skip the offset 0 on its way
// back, so the picture is also put back once the table is above its top.
void NowPlayingSongViewController::stretchPicture(double offsetY) {
    if (!m_imgPlayerView)
        return;
    const double width = screenWidth();
    const double top = std::min(offsetY, 0.0);
    // In ordinary scrolling the picture is already unscaled, so nothing is done. If a stretch is
    // left over, top is 0 and the lines below restore scale 1.
    if (offsetY > 0 && CGAffineTransformIsIdentity(m_imgPlayerView->transform()))
        return;
    // The picture is treated as square, as high as the screen is wide. With width 320 and offset
    // -80 the scale is 1.25 and the centre lies at -80 + 200 = 120, so its upper edge falls at 120
    // - 200 = -80, the visible top.
    const double scale = 1 - top / width;
    m_imgPlayerView->setTransform(CGAffineTransformMakeScale(scale, scale));
    m_imgPlayerView->setCenter(CGPointMake(width / 2, top + width * scale / 2));
    if (m_playTopMenuBar) {
        CGRect bar = m_playTopMenuBar->frame();
        bar.origin.y = top;
        m_playTopMenuBar->setFrame(bar);
    }
}

// Made on first need at the lower right, unseen; the next scroll fades it in.
void NowPlayingSongViewController::showScrollToTop(bool shown) {
    if (shown && !m_scrollToTopImageView) {
        auto image = UIImage::imageNamed("np_rocket");
        const CGSize size = image ? image->size() : CGSizeZero;
        const CGRect bounds = view()->bounds();
        m_scrollToTopImageView = std::make_shared<UIImageView>(
            CGRectMake(bounds.size.width - size.width, bounds.size.height - kRocketAboveBottom - size.height,
                       size.width, size.height));
        m_scrollToTopImageView->setImage(image);
        m_scrollToTopImageView->setUserInteractionEnabled(true);
        m_scrollToTopImageView->addGestureRecognizer(
            std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { scrollToTopBtnClick(); }));
        m_scrollToTopImageView->setAlpha(0);
        view()->addSubview(m_scrollToTopImageView);
        // m_scrollToTopShown is left untouched here, so the next call still sees a change and
        // starts the fade.
        return;
    }
    // Scrolling calls this over and over, so an animation starts only when the wanted state
    // differs from the last one.
    if (!m_scrollToTopImageView || shown == m_scrollToTopShown)
        return;
    m_scrollToTopShown = shown;
    // The animation holds its own reference to the image view and does not depend on the member.
    auto rocket = m_scrollToTopImageView;
    UIView::animateWithDuration(kRocketFadeSeconds, [rocket, shown] { rocket->setAlpha(shown ? 1 : 0); });
}

void NowPlayingSongViewController::scrollToTopBtnClick() {
    if (m_tableView)
        m_tableView->setContentOffset(CGPointMake(0, 0), true);
}
