/*
 * Shows the blocked users and lets one be taken off the list. Loading builds a hidden table and a
 * hidden empty-list view in the same frame, then fetches; the answer fills the entries and
 * uncovers one of the two. A tapped row opens a sheet carrying the row number, and its button
 * sends the removal request. The entry is erased when the success answer arrives. Answers hold the
 * screen weakly, since they may come after it is gone.
 */
#include "app/Setting/VLBlackViewController.h"

#include "app/Setting/VLBlackTableViewCell.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "http/chat/VLHTTPChatModel.h"
#include "platform/foundation/Json.h"
#include "platform/net/UIImageView+WebCache.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/Views/VLErrorView.h"

#include <algorithm>
#include <string>

namespace {

// Index of the sheet's one action, 移出黑名单. clickedButtonAtIndex ignores other indexes, so
// cancelling changes nothing.
constexpr long kRemoveButtonIndex = 0;

// A text of an entry as shown: "+" as a blank, escapes undone; nothing when they are broken.
std::string decodedText(const nlohmann::json& entry, const char* key) {
    return stringDecode(platform::Json::getString(entry, key)).value_or(std::string());
}

} // namespace

VLBlackViewController::VLBlackViewController() = default;

void VLBlackViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    addBackBottomBtn();
    setNavBarTitle("黑名单");
    initTableView();
    // Put up before the request starts; both the success and the failure answer take it down
    // again.
    VLAlertView::shareAlertView().showLoadingPageInView(view());
    fetchBlackList();
}

// A removal answered after the screen is gone returns before its own dismiss, so the loading HUD
// has to be taken down on leaving.
void VLBlackViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    VLAlertView::dismiss();
}

void VLBlackViewController::initTableView() {
    CGRect frame = RectInsideTop(
        view()->bounds(), static_cast<float>(view()->bounds().size.height - kNavBarHeight - kBottomBarHeight),
        static_cast<float>(kNavBarHeight));
    m_tableView = std::make_shared<UITableView>(frame, UITableViewStyle::Plain);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::SingleLine);
    m_tableView->registerClass(kCellIdentifier, [](const std::string& identifier) {
        return std::make_shared<VLBlackTableViewCell>(UITableViewCellStyle::Default, identifier);
    });
    // The screen owns the table, so the table gets weak references back; strong ones would keep
    // both alive for good. shared_from_this also requires that a shared_ptr already owns the
    // screen.
    auto self = std::static_pointer_cast<VLBlackViewController>(shared_from_this());
    m_tableView->setDataSource(std::weak_ptr<UITableViewDataSource>(self));
    m_tableView->setTableDelegate(std::weak_ptr<UITableViewDelegate>(self));
    // Table and empty-list view both start hidden, because which of them fits is known once the
    // list has arrived.
    m_tableView->setHidden(true);
    view()->addSubview(m_tableView);

    m_errorView = std::make_shared<VLErrorView>(frame, "您的黑名单列表为空");
    m_errorView->setHidden(true);
    view()->addSubview(m_errorView);
}

void VLBlackViewController::fetchBlackList() {
    std::weak_ptr<VLBlackViewController> weak =
        std::static_pointer_cast<VLBlackViewController>(shared_from_this());
    VLHTTPChatModel::defaultModel().fetchBlack(
        [weak](const std::optional<nlohmann::json>& reply) {
            auto screen = weak.lock();
            if (!screen)
                return;
            // Cleared before looking at the reply, so a success without a body counts as an empty
            // list and brings up the empty-list view.
            screen->m_dataArray.clear();
            // A list that is not an array is no list; its entries are kept as they come.
            if (reply)
                for (const auto& entry : platform::Json::getArray(*reply, "list"))
                    screen->m_dataArray.push_back(entry);
            screen->m_tableView->reloadData();
            bool empty = screen->m_dataArray.empty();
            screen->m_tableView->setHidden(empty);
            screen->m_errorView->setHidden(!empty);
            VLAlertView::shareAlertView().hideLoadingPage();
        },
        [weak](const NSErrorPtr&) {
            if (weak.lock())
                VLAlertView::shareAlertView().hideLoadingPage();
        });
}

long VLBlackViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_dataArray.size());
}

std::shared_ptr<UITableViewCell> VLBlackViewController::cellForRowAtIndexPath(UITableView& table,
                                                                              NSIndexPath path) {
    // The cast relies on initTableView having registered this identifier with
    // VLBlackTableViewCell. For a row outside the entries the cell goes back as dequeued, without
    // new contents.
    auto cell = std::static_pointer_cast<VLBlackTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (path.row < 0 || path.row >= static_cast<long>(m_dataArray.size()))
        return cell;
    const auto& entry = m_dataArray[static_cast<size_t>(path.row)];
    // The default image stands in until the avatar arrives, and the retry flag lets an address
    // that failed earlier be tried again.
    sd_setImageWithURL(cell->avatarImageView(), decodedText(entry, "pic"),
                       imageFromCacheWithName("defaultImage"), platform::kWebImageRetryFailed);
    cell->titleLabel()->setText(decodedText(entry, "name"));
    return cell;
}

double VLBlackViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath) {
    return kRowHeight;
}

void VLBlackViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    auto self = std::static_pointer_cast<VLBlackViewController>(shared_from_this());
    auto sheet = std::make_shared<UIActionSheet>("", std::weak_ptr<UIActionSheetDelegate>(self), "取消", "",
                                                 std::vector<std::string>{"移出黑名单"});
    // The tag carries the row number over to clickedButtonAtIndex, which has no index path of its
    // own.
    sheet->setTag(path.row);
    sheet->showInView(view());
    m_actionSheet = sheet;
}

void VLBlackViewController::clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) {
    // The row may have left the list while the sheet was up.
    if (buttonIndex != kRemoveButtonIndex || sheet.tag() < 0 ||
        sheet.tag() >= static_cast<long>(m_dataArray.size()))
        return;
    removeEntryAtIndex(sheet.tag());
}

// The caller has checked that index lies inside the entries. The uid is read now and captured by
// the answer, since the index may mean another row by then.
void VLBlackViewController::removeEntryAtIndex(long index) {
    // Ids pass 32 bits: the whole 64-bit value goes out as its decimal digits.
    int64_t uid = platform::Json::getInt64(m_dataArray[static_cast<size_t>(index)], "uid");
    VLAlertView::showLoadingHUD("删除中");
    std::weak_ptr<VLBlackViewController> weak =
        std::static_pointer_cast<VLBlackViewController>(shared_from_this());
    VLHTTPChatModel::defaultModel().fetchDeleteBlackWithUid(
        std::to_string(uid),
        [weak, uid](const std::optional<nlohmann::json>&) {
            auto screen = weak.lock();
            if (!screen)
                return;
            screen->removeEntryWithUid(uid);
            screen->m_tableView->reloadData();
            VLAlertView::dismiss();
        },
        [](const NSErrorPtr&) {});
}

// Example: with users 5, 7 and 9 and removals of 5 and 9 under way, the answer for 5 moves 9 from
// row 2 to row 1, where its uid still finds it. A uid no longer listed leaves the entries as they
// are.
void VLBlackViewController::removeEntryWithUid(int64_t uid) {
    // Found by its user, not by its row: another removal may have answered
    // first and moved the rows up.
    auto entry = std::find_if(m_dataArray.begin(), m_dataArray.end(), [uid](const nlohmann::json& item) {
        return platform::Json::getInt64(item, "uid") == uid;
    });
    if (entry != m_dataArray.end())
        m_dataArray.erase(entry);
}
