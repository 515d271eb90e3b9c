/*
 * Fetches the announcements and lists their titles in a table. viewDidLoad builds the views and
 * then starts the request; the reply is parsed by showList into m_announceArray, which the table
 * callbacks read by row. A failed request, or a reply without usable entries, uncovers the error
 * view that lies over the table. Tapping a row hands its record to a new detail screen.
 */
#include "ui/messages/AnnounceViewController.h"

#include "base/VLColorConfig.h"
#include "base/alert/VLAlertView.h"
#include "http/VLHTTPFactory.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/messages/AnnounceDetailViewController.h"
#include "ui/messages/AnnounceInfo.h"
#include "ui/messages/AnnounceTableViewCell.h"

namespace {


} // namespace

void AnnounceViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    addBackBottomBtn();
    setNavBarTitle("公告");
    // The views must exist before the request starts: setupData puts the loading page in
    // m_tableView, and its callbacks use the table and the error view.
    setupGUI();
    setupData();
}

void AnnounceViewController::setupGUI() {
    const CGRect frame = CGRectMake(0, kNavBarHeight, UIScreen::mainScreen().bounds().size.width,
                                    view()->bounds().size.height - kNavBarHeight - kBottomBarHeight);
    m_tableView = std::make_shared<UITableView>(frame, UITableViewStyle::Grouped);
    m_tableView->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    // The separators run the whole width.
    m_tableView->setSeparatorInset(UIEdgeInsetsZero);
    // Has to be registered before the first dequeue, which relies on getting a cell of this class.
    m_tableView->registerClass(kCellIdentifier, [](const std::string& identifier) {
        return std::make_shared<AnnounceTableViewCell>(UITableViewCellStyle::Default, identifier);
    });
    // shared_from_this needs a shared_ptr that already owns the controller, so this cannot move
    // into a constructor.
    auto self = std::dynamic_pointer_cast<AnnounceViewController>(shared_from_this());
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(m_tableView);
    m_errorView = std::make_shared<VLErrorView>(frame, kEmptyTitle);
    m_errorView->setHidden(true);
    view()->addSubview(m_errorView);
}

void AnnounceViewController::setupData() {
    VLAlertView::shareAlertView().showLoadingPageInView(m_tableView);
    // Both callbacks hold the screen strongly, so it stays alive for a reply that comes after the
    // user has left.
    auto screen = std::dynamic_pointer_cast<AnnounceViewController>(shared_from_this());
    VLHTTPFactory::defaultAnnounceModel().fetchAnnounceList(
        [screen](const std::optional<nlohmann::json>& list) {
            // An absent list is passed on as an empty array and so ends at the error view.
            screen->showList(list ? *list : nlohmann::json::array());
            VLAlertView::shareAlertView().hideLoadingPage();
        },
        [screen](const NSErrorPtr&) {
            screen->m_errorView->setHidden(false);
            VLAlertView::shareAlertView().hideLoadingPage();
        });
}

// Appends to the array without clearing it, so a second call would add to the rows already there.
// Elements that are not dictionaries are dropped: [{...}, 5] gives one row.
void AnnounceViewController::showList(const nlohmann::json& list) {
    if (list.is_array())
        for (const auto& element : list)
            if (element.is_object())
                m_announceArray.push_back(AnnounceInfo::parseWithAnnounceDictionary(element));
    if (m_announceArray.empty())
        m_errorView->setHidden(false);
    else
        m_tableView->reloadData();
}

long AnnounceViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_announceArray.size());
}

std::shared_ptr<UITableViewCell> AnnounceViewController::cellForRowAtIndexPath(UITableView& table,
                                                                               NSIndexPath path) {
    auto cell = std::static_pointer_cast<AnnounceTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    // A row outside the array gets its cell back unconfigured instead of reading past the end.
    if (path.row >= 0 && path.row < static_cast<long>(m_announceArray.size()))
        cell->configCellWithInfo(*m_announceArray[static_cast<size_t>(path.row)]);
    return cell;
}

void AnnounceViewController::didSelectRowAtIndexPath(UITableView&, NSIndexPath path) {
    if (path.row < 0 || path.row >= static_cast<long>(m_announceArray.size()))
        return;
    // The detail screen shares the record, so it does not depend on this array staying alive.
    auto detail =
        std::make_shared<AnnounceDetailViewController>(m_announceArray[static_cast<size_t>(path.row)]);
    if (auto* nav = navigationController())
        nav->pushViewController(detail, true);
}
