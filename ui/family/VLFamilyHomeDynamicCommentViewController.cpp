/*
 * Shows one post in section 0 and its comments in section 1, and lets the viewer comment, answer
 * and delete. A record passed in leads straight to fetchCommentData; a bare id goes through
 * fetchOnePost and takeRights first. The list and the post's commentCount change together after a
 * load, a send or a delete, and a table reload follows, because the table methods read the list by
 * index. The target of an answer travels in the input bar's user data, from openInput to
 * textFieldDone. Callbacks that touch the screen hold a shared pointer to it, so it lives until
 * the request answers.
 */
#include "ui/family/VLFamilyHomeDynamicCommentViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/IVLChatInputView.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/VLUmengManager.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/model/VLFamilyDynamicCommentInfo.h"
#include "base/model/VLFamilyHomeDynamicInfo.h"
#include "base/model/VLFamilyInfo.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationItem.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/family/VLFamilyHomeDynamicTipMessageCell.h"
#include "ui/family/VLFamilyPostTexts.h"
#include "ui/family/VLFamilyPrompts.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const char* kTipCellId = "henderMsgCellIdentify";
constexpr const char* kPostCellId = "henderCellIdentify";
constexpr const char* kCommentCellId = "commentCellIdentify";
constexpr double kCommentNavHeight = 64;
constexpr double kBottomHeight = 48;

// Zero stands for nobody: it comes back when logged out, and also from atoll when the stored id
// doesn't start with a number. Callers must not compare it with a record's uid unguarded;
// isOwnUser does the guarding.
int64_t loggedInUid() {
    auto& login = LoginManager::defaultManager();
    return login.isLogin() ? std::atoll(login.getUID().c_str()) : 0;
}

} // namespace

VLFamilyHomeDynamicCommentViewController::VLFamilyHomeDynamicCommentViewController(
    std::shared_ptr<VLFamilyHomeDynamicInfo> dynamicInfo, bool isAdmin, bool isMember)
    : m_dynamicInfo(std::move(dynamicInfo)), m_isAdmin(isAdmin), m_isMember(isMember) {}

// Without rights given, the viewer is neither administrator nor member. The edit button can still
// appear, for the post's author or for the author of a loaded comment.
VLFamilyHomeDynamicCommentViewController::VLFamilyHomeDynamicCommentViewController(
    std::shared_ptr<VLFamilyHomeDynamicInfo> dynamicInfo)
    : VLFamilyHomeDynamicCommentViewController(std::move(dynamicInfo), false, false) {}

// m_dynamicInfo stays null until fetchOnePost answers, so whatever can run before then has to
// check it.
VLFamilyHomeDynamicCommentViewController::VLFamilyHomeDynamicCommentViewController(const std::string& did)
    : m_did(did) {}

VLFamilyHomeDynamicCommentViewController::~VLFamilyHomeDynamicCommentViewController() = default;

// shared_from_this needs a shared_ptr that already owns the screen, so this can't be called from a
// constructor.
std::shared_ptr<VLFamilyHomeDynamicCommentViewController> VLFamilyHomeDynamicCommentViewController::self() {
    return std::static_pointer_cast<VLFamilyHomeDynamicCommentViewController>(shared_from_this());
}

// Null when there is no bar or when the view doesn't implement the interface; both callers test
// for it.
IVLChatInputView* VLFamilyHomeDynamicCommentViewController::chatInput() const {
    return dynamic_cast<IVLChatInputView*>(m_chatInputView.get());
}

// The button is looked up in the navigation item instead of being kept in a member, so the result
// is null before showEditButton has run.
std::shared_ptr<UIButton> VLFamilyHomeDynamicCommentViewController::editButton() const {
    auto item = navItem() ? navItem()->rightBarButtonItem() : nullptr;
    return item ? std::dynamic_pointer_cast<UIButton>(item->customView()) : nullptr;
}

void VLFamilyHomeDynamicCommentViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    addBackBottomBtn();
    setNavBarTitle("评论");
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    // The table fills what the two bars leave: on a screen 568 points high it gets 568 - 64 - 48 =
    // 456.
    m_tableView = std::make_shared<UITableView>(
        CGRectMake(0, kCommentNavHeight, screen.width, screen.height - kCommentNavHeight - kBottomHeight));
    m_tableView->setSeparatorColor(UIColor::clearColor());
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self()));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self()));
    registerCells();
    view()->addSubview(m_tableView);

    m_commentButton = std::make_shared<UIButton>(CGRectMake(0, 0, 100, kBottomHeight));
    m_commentButton->setTitle("评论", UIControlStateNormal);
    m_commentButton->setBackgroundColor(VLColorConfig::colorWithSystemHotRed());
    m_commentButton->setCenter(CGPointMake(screen.width / 2, kBottomHeight / 2));
    // The handler takes a plain this: a shared pointer would make the screen and its own button
    // keep each other alive.
    m_commentButton->addTarget(
        this, [this](UIControl&, UIEvent*) { commentButtonClick(); }, UIControlEventTouchUpInside);
    if (bottomBarView())
        bottomBarView()->addSubview(m_commentButton);

    // The bar's top sits on the view's bottom edge, so it starts outside the visible area.
    m_chatInputView = VLNeighbours::shared().makeChatInputView(
        CGRectMake(0, view()->bounds().size.height, view()->bounds().size.width, 50));
    if (auto input = chatInput())
        input->setDelegate(std::static_pointer_cast<VLChatInputViewDelegate>(self()));
    if (m_chatInputView)
        view()->addSubview(m_chatInputView);

    applyEditRule();
    // It takes the table's frame and is added later, so it covers the table once shown. It has to
    // exist before the requests below start, since a failed comment load unhides it.
    m_errorView = std::make_shared<VLErrorView>(m_tableView->frame(), "加载失败");
    m_errorView->setHidden(true);
    view()->addSubview(m_errorView);
    // A record with a usable id needs only its comments. With the id alone the post comes first,
    // and takeRights asks for the comments afterwards.
    if (m_dynamicInfo && m_dynamicInfo->did > 0)
        fetchCommentData();
    else if (!m_did.empty())
        fetchOnePost();
}

void VLFamilyHomeDynamicCommentViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    if (m_tableView)
        m_tableView->setEditing(false, false);
}

void VLFamilyHomeDynamicCommentViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    VLAlertView::dismiss();
}

// The post row and the comment rows keep apart: each layout keeps its own views.
void VLFamilyHomeDynamicCommentViewController::registerCells() {
    m_tableView->registerClass(kTipCellId, [](const std::string& id) {
        return std::make_shared<VLFamilyHomeDynamicTipMessageCell>(UITableViewCellStyle::Default, id);
    });
    // Both identifiers make the same cell class; the tag is what later tells a post row from a
    // comment row in dynamicCellClickUserHeaderAtIndex. It is copied into the factory, because the
    // list the loop runs over is gone by the time the table makes a cell.
    for (const auto& row : {std::pair{kPostCellId, kPostTag}, std::pair{kCommentCellId, kCommentTag}})
        m_tableView->registerClass(row.first, [tag = row.second](const std::string& identifier) {
            auto cell =
                std::make_shared<VLFamilyHomeDynamicTableViewCell>(UITableViewCellStyle::Default, identifier);
            cell->setTag(tag);
            return cell;
        });
}

// The post of a notice. Its role field names its author's role, so the
// viewer's own rights come from the viewer's relation to the post's family.
void VLFamilyHomeDynamicCommentViewController::fetchOnePost() {
    auto screen = self();
    VLHTTPFamilyModel::defaultModel().fetchOneFamilyHomeDynamicWithDid(
        m_did,
        [screen](const std::shared_ptr<VLFamilyHomeDynamicInfo>& post) {
            if (!post)
                return;
            // The later requests for loading and sending comments read the id from the record, so
            // it is set to the one the screen was opened with.
            post->did = std::atoll(screen->m_did.c_str());
            // The record must be in place before takeRights, whose last step reads it for the edit
            // rule and for the comment request.
            screen->m_dynamicInfo = post;
            screen->takeRights(post);
        },
        [](const NSErrorPtr&) {});
}

// Turns the viewer's role in the post's family into rights, then loads the comments. Every way
// through ends in one call of apply, so a logged-out viewer or a failed family request still gets
// the comments, with role 0.
void VLFamilyHomeDynamicCommentViewController::takeRights(
    const std::shared_ptr<VLFamilyHomeDynamicInfo>& post) {
    auto screen = self();
    auto apply = [screen](int64_t role) {
        // Roles 1 to 3 administer, and any role above 0 is a member: 2 gives both rights, 4
        // membership alone, 0 neither.
        screen->m_isAdmin = role >= 1 && role <= 3;
        screen->m_isMember = role > 0;
        // showEditButton does nothing while this flag is set, so it is cleared for the rule to be
        // applied afresh.
        screen->m_isShowEditButton = false;
        screen->applyEditRule();
        screen->fetchCommentData();
        // Shows the post row at once; the comments follow with the reload in fetchCommentData.
        screen->m_tableView->reloadData();
    };
    if (!LoginManager::defaultManager().isLogin() || post->fid <= 0) {
        apply(0);
        return;
    }
    VLHTTPFamilyModel::defaultModel().fetchFamilyInfocWithfid(
        post->fid,
        [apply](const std::shared_ptr<VLFamilyInfo>& family) { apply(family ? family->relationRole : 0); },
        [apply](const NSErrorPtr&) { apply(0); });
}

bool VLFamilyHomeDynamicCommentViewController::isOwnUser(int64_t uid) const {
    const int64_t own = loggedInUid();
    // Without the test for own > 0, a logged-out viewer with id 0 would count as the author of a
    // record whose uid is 0.
    return own > 0 && uid == own;
}

// Covers administrators and the post's author. A comment's author can't be known here, as the
// comments may not have come yet, so fetchCommentData looks for them itself.
void VLFamilyHomeDynamicCommentViewController::applyEditRule() {
    if (m_isAdmin || (m_dynamicInfo && isOwnUser(m_dynamicInfo->uid)))
        showEditButton();
}

void VLFamilyHomeDynamicCommentViewController::showEditButton() {
    // Several paths lead here, among them each comment load, so the flag keeps the button from
    // being added again.
    if (m_isShowEditButton)
        return;
    m_isShowEditButton = true;
    addRightBtn("编辑", "");
}

void VLFamilyHomeDynamicCommentViewController::rightBtnClick(UIButton& sender) {
    // The table's own editing state decides, and the title follows it, so no second flag has to be
    // kept in step.
    const bool editing = !m_tableView->isEditing();
    m_tableView->setEditing(editing, true);
    sender.setTitle(editing ? "完成" : "编辑", UIControlStateNormal);
}

void VLFamilyHomeDynamicCommentViewController::fetchCommentData() {
    if (!m_dynamicInfo)
        return;
    VLAlertView::shareAlertView().showLoadingPageInView(view());
    auto screen = self();
    VLHTTPFamilyModel::defaultModel().fetchFamilyDynamicCommentWithAid(
        m_dynamicInfo->did,
        [screen](const std::vector<std::shared_ptr<VLFamilyDynamicCommentInfo>>& comments) {
            screen->m_commentDataArray = comments;
            // The count is corrected to what really came: a record that says 7 when 5 comments
            // arrive now says 5. The record is shared, so whoever else holds it sees the new
            // number.
            screen->m_dynamicInfo->commentCount = static_cast<int64_t>(comments.size());
            screen->m_tableView->reloadData();
            // A viewer who is neither administrator nor the post's author gets the edit button
            // here, for having written at least one of the comments.
            if (std::any_of(comments.begin(), comments.end(),
                            [&](const auto& comment) { return screen->isOwnUser(comment->uid); }))
                screen->showEditButton();
            VLAlertView::shareAlertView().hideLoadingPage();
        },
        [screen](const NSErrorPtr&) {
            screen->m_errorView->setHidden(false);
            VLAlertView::shareAlertView().hideLoadingPage();
        });
}

// Table.

long VLFamilyHomeDynamicCommentViewController::numberOfRowsInSection(UITableView&, long section) {
    // Having no post row while m_dynamicInfo is null is what lets postCell use the record
    // unchecked.
    if (section == 0)
        return m_dynamicInfo ? 1 : 0;
    return static_cast<long>(m_commentDataArray.size());
}

double VLFamilyHomeDynamicCommentViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath path) {
    if (path.section == 0)
        return m_dynamicInfo ? VLFamilyPostTexts::rowHeight(*m_dynamicInfo) : 0;
    // An index outside the list gets no height instead of reading past its end.
    if (path.row < 0 || static_cast<size_t>(path.row) >= m_commentDataArray.size())
        return 0;
    return VLFamilyHomeDynamicTableViewCell::getCommentHeightWithContent(
        m_commentDataArray[path.row]->content.value_or(""));
}

// Needs m_dynamicInfo. The static casts rely on registerCells: the tip identifier makes tip cells,
// and the post identifier makes the two-layout cell.
std::shared_ptr<UITableViewCell> VLFamilyHomeDynamicCommentViewController::postCell(UITableView& table) {
    auto& post = *m_dynamicInfo;
    if (VLFamilyPostTexts::isTipType(post.type)) {
        auto tip = std::static_pointer_cast<VLFamilyHomeDynamicTipMessageCell>(
            table.dequeueReusableCellWithIdentifier(kTipCellId));
        VLFamilyPostTexts::fillTip(*tip, post, "forwardBtnDown");
        return tip;
    }
    auto cell = std::static_pointer_cast<VLFamilyHomeDynamicTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kPostCellId));
    // The two false values are the cell's isMine and isAdmin, so neither the delete nor the pin
    // button shows on this screen.
    cell->updateCellWithDynamicInfo(post, VLFamilyPostTexts::kShareTitle, false, false);
    cell->setRowIndex(0, std::static_pointer_cast<VLFamilyHomeDynamicTableViewCellDelegate>(self()));
    return cell;
}

std::shared_ptr<UITableViewCell>
VLFamilyHomeDynamicCommentViewController::cellForRowAtIndexPath(UITableView& table, NSIndexPath path) {
    if (path.section == 0)
        return postCell(table);
    auto cell = std::static_pointer_cast<VLFamilyHomeDynamicTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCommentCellId));
    cell->setRowIndex(path.row, std::static_pointer_cast<VLFamilyHomeDynamicTableViewCellDelegate>(self()));
    // The cell accepts the data only as a shared pointer to exactly this comment type; anything
    // else would leave the row's former content standing.
    cell->updateCellWithData(m_commentDataArray[path.row]);
    return cell;
}

bool VLFamilyHomeDynamicCommentViewController::canEditRowAtIndexPath(UITableView&, NSIndexPath path) {
    return path.section == 1 && canDeleteCommentAtIndex(path.row);
}

void VLFamilyHomeDynamicCommentViewController::commitEditingStyle(UITableView&,
                                                                  UITableViewCellEditingStyle style,
                                                                  NSIndexPath path) {
    if (style == UITableViewCellEditingStyle::Delete && path.section == 1)
        deleteCommentAtIndex(path.row);
}

// The one place that decides who may delete: an administrator, the post's author or the comment's
// own author. The table asks it through canEditRowAtIndexPath, so other rows offer no deletion.
bool VLFamilyHomeDynamicCommentViewController::canDeleteCommentAtIndex(int64_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_commentDataArray.size())
        return false;
    return m_isAdmin || (m_dynamicInfo && isOwnUser(m_dynamicInfo->uid)) ||
           isOwnUser(m_commentDataArray[static_cast<size_t>(index)]->uid);
}

void VLFamilyHomeDynamicCommentViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    // Deselecting comes first so that the highlight also goes when one of the checks below returns
    // early.
    table.deselectRowAtIndexPath(path, true);
    if (path.section != 1 || path.row < 0 || static_cast<size_t>(path.row) >= m_commentDataArray.size())
        return;
    if (!m_isMember) {
        VLAlertView::showErrorHUD("成为家族成员才能进行评论");
        return;
    }
    if (!checkLoginState())
        return;
    const auto& comment = m_commentDataArray[path.row];
    // One's own comment can't be answered, so tapping it starts a plain comment on the post.
    // Tapping another's comment with id 42 hands the bar {"tid": "42"}, which textFieldDone reads
    // back.
    if (isOwnUser(comment->uid))
        openInput("", nlohmann::json());
    else
        openInput(platform::FormatString("回复%s：", comment->uname.value_or("").c_str()),
                  nlohmann::json{{"tid", platform::FormatString("%ld", comment->aid)}});
}

// Commenting.

bool VLFamilyHomeDynamicCommentViewController::checkLoginState() {
    if (LoginManager::defaultManager().isLogin())
        return true;
    VLFamilyPrompts::showLoginPrompt();
    return false;
}

void VLFamilyHomeDynamicCommentViewController::commentButtonClick() {
    if (!m_isMember) {
        VLAlertView::showErrorHUD("成为家族成员才能进行评论");
        return;
    }
    // The empty target matters as much as the empty placeholder: it replaces the one left by an
    // answer that was begun and dropped.
    if (checkLoginState())
        openInput("", nlohmann::json());
}

void VLFamilyHomeDynamicCommentViewController::openInput(const std::string& placeholder,
                                                         nlohmann::json target) {
    auto input = chatInput();
    if (!input)
        return;
    // Placeholder and target are set before the bar takes the focus, so typing starts with the
    // right target.
    input->setPlaceholder(placeholder);
    input->setUserDataInfo(std::move(target));
    input->becomeFirstResponder();
}

void VLFamilyHomeDynamicCommentViewController::textFieldDone(IVLChatInputView& input) {
    const std::string text = input.getInputText();
    const nlohmann::json& target = input.userDataInfo();
    // An empty tid means a comment on the post itself. The checks run in this order because a
    // plain comment carries a null value, and indexing a const object by a key it lacks is not
    // allowed.
    const std::string tid = target.is_object() && target.contains("tid") && target["tid"].is_string()
                                ? target["tid"].get<std::string>()
                                : "";
    // Only the space character counts as blank; an empty text is turned away here too.
    if (text.find_first_not_of(' ') == std::string::npos) {
        VLAlertView::showErrorHUD("请输入要发表的内容,内容不能全是空格");
        return;
    }
    input.resignFirstResponder();
    sendComment(text, tid);
}

// Logged out, nothing is sent: the screen tells as the other family screens
// do and puts no HUD up.
void VLFamilyHomeDynamicCommentViewController::sendComment(const std::string& text, const std::string& tid) {
    if (!m_dynamicInfo)
        return;
    // The login is checked again, as it may have ended while the input bar was open.
    if (!LoginManager::defaultManager().isLogin()) {
        NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginOutTime", nullptr);
        return;
    }
    VLAlertView::showLoadingHUD("发送中");
    auto screen = self();
    VLHTTPFamilyModel::defaultModel().postFamilyDynamicCommentWithAid(
        m_dynamicInfo->did, tid, text,
        [screen, text](const std::optional<nlohmann::json>& reply) {
            screen->commentSent(text, reply.value_or(nlohmann::json()));
        },
        [](const NSErrorPtr&) {});
}

// Builds the new row from the login and the text sent instead of loading the list again; the reply
// adds only what the client can't know.
void VLFamilyHomeDynamicCommentViewController::commentSent(const std::string& text,
                                                           const nlohmann::json& reply) {
    VLAlertView::showSuccessHUD("发送成功");
    ++m_dynamicInfo->commentCount;
    auto& login = LoginManager::defaultManager();
    auto comment = std::make_shared<VLFamilyDynamicCommentInfo>();
    comment->uname = login.getNickName();
    comment->upic = login.getPicUrl();
    comment->uid = loggedInUid();
    comment->content = text;
    comment->tm = static_cast<int64_t>(NSDate::now());
    const nlohmann::json sent =
        reply.is_object() && reply.contains("comment") ? reply["comment"] : nlohmann::json();
    // When the reply holds a comment, its id and the person answered are taken over, while name,
    // picture, text and time stay the local ones. Without it the id keeps its default, and
    // deleteCommentAtIndex refuses an id that isn't above 0.
    if (sent.is_object()) {
        auto stored = VLFamilyDynamicCommentInfo::dynamicCommentInfoWithDic(
            {{"id", sent.value("id", nlohmann::json())},
             {"touid", sent.value("touid", nlohmann::json())},
             {"toname", sent.value("toname", nlohmann::json())}});
        comment->aid = stored->aid;
        comment->tuid = stored->tuid;
        comment->tuname = stored->tuname;
    }
    // The new comment goes on top, which moves every other row's index up by one.
    m_commentDataArray.insert(m_commentDataArray.begin(), comment);
    m_tableView->reloadData();
}

// Deleting.

void VLFamilyHomeDynamicCommentViewController::deleteCommentAtIndex(int64_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_commentDataArray.size())
        return;
    // The id is read now, because the index may point at another comment once the request answers.
    const int64_t aid = m_commentDataArray[static_cast<size_t>(index)]->aid;
    if (aid <= 0) {
        VLAlertView::shareAlertView().showTipAlert("刚发送的评论无法删除，请稍后再试");
        m_tableView->reloadData();
        return;
    }
    VLAlertView::showLoadingHUD("删除中");
    auto screen = self();
    VLHTTPFamilyModel::defaultModel().deleteFamilyDynamicCommentWithAid(
        aid, [screen, aid](const std::optional<nlohmann::json>&) { screen->commentDeleted(aid); },
        [](const NSErrorPtr&) {});
}

// Comments may have been added at the top or reloaded while the request ran:
// the comment goes by its id, and nothing goes when it has left the list.
void VLFamilyHomeDynamicCommentViewController::commentDeleted(int64_t aid) {
    auto found = std::find_if(m_commentDataArray.begin(), m_commentDataArray.end(),
                              [aid](const auto& comment) { return comment->aid == aid; });
    if (found != m_commentDataArray.end()) {
        m_commentDataArray.erase(found);
        // The count stops at 0 even if the record already said 0.
        m_dynamicInfo->commentCount = std::max<int64_t>(0, m_dynamicInfo->commentCount - 1);
    }
    m_tableView->reloadData();
    VLAlertView::showSuccessHUD("删除成功");
}

// Rows.

void VLFamilyHomeDynamicCommentViewController::dynamicCellClickUserHeaderAtIndex(
    VLFamilyHomeDynamicTableViewCell& cell, int64_t index) {
    // The cell's tag says which record was tapped, and the index counts only for comments. If
    // nothing fits, uid stays 0 and no page opens.
    int64_t uid = 0;
    std::string name;
    if (cell.tag() == kPostTag && m_dynamicInfo) {
        uid = m_dynamicInfo->uid;
        name = m_dynamicInfo->uname.value_or("");
    } else if (cell.tag() == kCommentTag && index >= 0 &&
               static_cast<size_t>(index) < m_commentDataArray.size()) {
        uid = m_commentDataArray[static_cast<size_t>(index)]->uid;
        name = m_commentDataArray[static_cast<size_t>(index)]->uname.value_or("");
    }
    if (uid <= 0 || !navigationController())
        return;
    auto home = VLNeighbours::shared().makePersonHomePageViewController();
    // The page is given its user before it is pushed, so it has the id and name when it appears.
    if (auto page = std::dynamic_pointer_cast<IPersonHomePageViewController>(home))
        page->loadDataWithUID(platform::FormatString("%ld", uid), name);
    if (home)
        navigationController()->pushViewController(home, true);
}

// The index is ignored, as this screen has one post and so one work to play.
void VLFamilyHomeDynamicCommentViewController::selectOpusWithIndex(int64_t) {
    if (!m_dynamicInfo)
        return;
    VLUmengManager::setPlayUmengType(9);
    if (auto main = VLAppDelegate::mainViewController())
        main->showPlayCenterViewControllerWithWid(platform::FormatString("%ld", m_dynamicInfo->wid));
}
