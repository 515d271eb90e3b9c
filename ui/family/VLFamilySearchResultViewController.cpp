/*
 * Runs a search with a text fixed at construction and shows the outcome either as table rows or as
 * a notice laid over the table. Loading the view builds the table, then the hidden notice, then
 * sends the request, whose callbacks need both views. A reply with families fills m_familyList and
 * reloads the table, which asks this object for its rows; an empty reply or a failure shows the
 * notice instead.
 */
#include "ui/family/VLFamilySearchResultViewController.h"

#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLLog.h"
#include "base/alert/VLAlertView.h"
#include "base/model/VLFamilyInfo.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/family/VLFamilySearchTableViewCell.h"

VLFamilySearchResultViewController::VLFamilySearchResultViewController(std::string searchText)
    : m_searchText(std::move(searchText)) {}

void VLFamilySearchResultViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle(platform::FormatString("%@", m_searchText));
    const CGRect bounds = view()->bounds();
    m_tableView = std::make_shared<UITableView>(
        CGRectMake(0, kNavBarHeight, bounds.size.width, bounds.size.height - kNavBarHeight - 44));
    m_tableView->setBackgroundColor(HexColor(0xEDEAE2));
    // shared_from_this needs a shared_ptr that already owns this screen, so this setup cannot move
    // into the constructor.
    auto self = std::static_pointer_cast<VLFamilySearchResultViewController>(shared_from_this());
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    // cellForRowAtIndexPath relies on this registration: it uses the dequeued cell without a null
    // check and casts it statically to the type made here.
    m_tableView->registerClass(kCellId, [](const std::string& identifier) {
        // The false leaves out the introduction block, which would start at 110 and not fit the
        // fixed 120-point row.
        auto cell =
            std::make_shared<VLFamilySearchTableViewCell>(UITableViewCellStyle::Default, identifier, false);
        cell->setBackgroundColor(UIColor::clearColor());
        return cell;
    });
    view()->addSubview(m_tableView);
    // Comes after the table because the notice copies the table's frame and has to lie above it.
    setupErrorView();
    addBackBottomBtn();
    fetchSearchResultData();
}

void VLFamilySearchResultViewController::setupErrorView() {
    m_tipbackground = std::make_shared<VLErrorView>(m_tableView->frame());
    m_tipbackground->setHidden(true);
    view()->addSubview(m_tipbackground);
}

void VLFamilySearchResultViewController::showTip(const std::string& text) {
    m_tipbackground->setTitle(text);
    m_tipbackground->setHidden(false);
}

void VLFamilySearchResultViewController::fetchSearchResultData() {
    VLAlertView::shareAlertView().showLoadingPageInView(view());
    // A weak pointer keeps a pending request from holding the screen alive after it has been
    // closed.
    std::weak_ptr<VLFamilySearchResultViewController> weak =
        std::static_pointer_cast<VLFamilySearchResultViewController>(shared_from_this());
    VLHTTPFamilyModel::defaultModel().fetchSearchFamilyListWithKeyWord(
        m_searchText,
        [weak](const VLHTTPFamilyModel::SearchResult& result) {
            // Taken down before the screen is looked up, so the loading page goes away even if the
            // screen no longer exists.
            VLAlertView::shareAlertView().hideLoadingPage();
            auto screen = weak.lock();
            if (!screen)
                return;
            screen->m_answered = true;
            if (result.list.empty()) {
                screen->showTip(kNothingFound);
                return;
            }
            screen->m_familyList = result.list;
            screen->m_tableView->reloadData();
        },
        [weak](const NSErrorPtr&) {
            VLAlertView::shareAlertView().hideLoadingPage();
            VLLOG("fetchSearchResultData failed.");
            if (auto screen = weak.lock()) {
                // A failure counts as an answer too, so hasAnswered tells that waiting is over,
                // not that the search succeeded.
                screen->m_answered = true;
                screen->showTip(kSearchFailed);
            }
        });
}

long VLFamilySearchResultViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_familyList.size());
}

std::shared_ptr<UITableViewCell> VLFamilySearchResultViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                           NSIndexPath path) {
    auto cell = std::static_pointer_cast<VLFamilySearchTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellId));
    if (path.row >= 0 && path.row < static_cast<long>(m_familyList.size()))
        cell->updateCellWithData(m_familyList[static_cast<size_t>(path.row)]);
    return cell;
}

void VLFamilySearchResultViewController::didSelectRowAtIndexPath(UITableView&, NSIndexPath path) {
    if (path.row < 0 || path.row >= static_cast<long>(m_familyList.size()))
        return;
    auto home =
        VLNeighbours::shared().makeFamilyHomeViewController(m_familyList[static_cast<size_t>(path.row)]->fid);
    // With no navigation controller, or no home screen made for this number, the tap does nothing.
    if (auto* navigation = navigationController(); navigation && home)
        navigation->pushViewController(home, true);
}
