/*
 * Shows two lists in one table: the families a search found or, when there are none, the
 * recommended ones. m_isListArrayEmpty makes that choice for the row count, the cell's form, the
 * row height and the header, so it has to change together with the lists and before the table
 * reloads. Each successful reply replaces both lists, sets the flag and reloads. m_isFirstTime
 * separately records whether a search with a text has been answered, which decides if the header
 * may say that nothing was found.
 */
#include "ui/family/VLFamilySearchViewController.h"

#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLLog.h"
#include "base/VLColorConfig.h"
#include "base/model/VLFamilyInfo.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIScreen.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "ui/family/VLFamilySearchTableViewCell.h"

namespace {

constexpr uint32_t kHeaderBackground = 0xEDEAE2;
constexpr uint32_t kHeaderText = 0x8D8D8D;
// Serves both as the lone header title and as the second line under the nothing-found message.
constexpr const char* kRecommended = "为您推荐";

} // namespace

void VLFamilySearchViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    const CGRect bounds = view()->bounds();
    m_tableView = std::make_shared<UITableView>(
        CGRectMake(0, kNavBarHeight, bounds.size.width, bounds.size.height - kNavBarHeight - 44));
    m_tableView->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    // Needs a shared_ptr that already owns the screen; the same pointer also becomes the search
    // bar's delegate below.
    auto self = std::static_pointer_cast<VLFamilySearchViewController>(shared_from_this());
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(m_tableView);
    addBackBottomBtn();

    m_searchBar = std::make_shared<UISearchBar>(CGRectMake(10, -1, screenWidth() - 20, 85));
    auto holder = std::make_shared<UIView>(m_searchBar->bounds());
    holder->addSubview(m_searchBar);
    m_searchBar->setBarTintColor(navBar()->barTintColor());
    m_searchBar->setPlaceholder("请输入家族号/家族昵称");
    m_searchBar->setDelegate(std::static_pointer_cast<UISearchBarDelegate>(self));
    navBar()->addSubview(holder);

    // The empty keyword asks for the opening list. It goes out after the table is made, since the
    // reply reloads it.
    fetchSearchResultData("");
    // Comes after the bar has been put into the navigation bar, because a view outside the view
    // hierarchy cannot take the keyboard.
    m_searchBar->becomeFirstResponder();
}

// Sends the keyword and lets the reply swap the table's contents. The callbacks hold the screen
// weakly, so a reply that arrives after it has closed changes nothing.
void VLFamilySearchViewController::fetchSearchResultData(const std::string& keyword) {
    std::weak_ptr<VLFamilySearchViewController> weak =
        std::static_pointer_cast<VLFamilySearchViewController>(shared_from_this());
    VLHTTPFamilyModel::defaultModel().fetchSearchFamilyListWithKeyWord(
        keyword,
        [weak, keyword](const VLHTTPFamilyModel::SearchResult& result) {
            auto screen = weak.lock();
            if (!screen)
                return;
            ++screen->m_replies;
            // The opening request has an empty keyword and leaves the flag alone, so
            // recommendations appear without a message that nothing was found.
            if (!keyword.empty())
                screen->m_isFirstTime = false;
            screen->m_listArray = result.list;
            screen->m_recListArray = result.reclist;
            // Kept in step with m_listArray here, before the reload, because the reload makes the
            // table ask for rows, heights and headers that depend on it.
            screen->m_isListArrayEmpty = screen->m_listArray.empty();
            screen->m_tableView->reloadData();
            VLLOG("result:%@", std::to_string(result.list.size()) + " families, " +
                                   std::to_string(result.reclist.size()) + " recommended");
        },
        // The last reply's rows stay; the request layer has said what went wrong.
        [weak](const NSErrorPtr&) {
            // Failures are counted as well, but lists and flags keep their values, so a failed
            // search does not produce the nothing-found header.
            if (auto screen = weak.lock())
                ++screen->m_replies;
            VLLOG("fetchSearchResultData failed.");
        });
}

void VLFamilySearchViewController::searchBarTextDidBeginEditing(UISearchBar& searchBar) {
    searchBar.setShowsCancelButton(true, true);
    // The button is looked up after it has been asked to show, and may still be null, in which
    // case its title is left alone.
    if (auto* cancel = searchBar.cancelButton())
        cancel->setTitle("取消", UIControlStateNormal);
}

void VLFamilySearchViewController::searchBarTextDidEndEditing(UISearchBar& searchBar) {
    searchBar.setShowsCancelButton(false, true);
}

void VLFamilySearchViewController::searchBarCancelButtonClicked(UISearchBar&) {
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// The text goes as typed, blanks included; an empty field sends nothing.
void VLFamilySearchViewController::searchBarSearchButtonClicked(UISearchBar& searchBar) {
    const std::string text = searchBar.text();
    if (!text.empty())
        fetchSearchResultData(text);
}

// Deleting and the search key always pass; new text only below the limit,
// so a paste into a shorter text is taken whole.
bool VLFamilySearchViewController::shouldChangeTextInRange(UISearchBar& searchBar, NSRange,
                                                           const std::string& text) {
    if (text.empty() || text == "\n")
        return true;
    // Counts UTF-16 units of the text already in the field, not of the result. With 49 units a
    // paste of 10 is accepted and gives 59; from 50 on, further typing is refused. An emoji that
    // takes two units counts twice.
    return platform::Utf16::length(searchBar.text()) < kTextLimit;
}

void VLFamilySearchViewController::scrollViewDidScroll(UIScrollView&) {
    m_searchBar->resignFirstResponder();
}

// Returns a reference to a member that the next reply overwrites, so use it within one call and do
// not keep it.
const std::vector<std::shared_ptr<VLFamilyInfo>>& VLFamilySearchViewController::shownList() const {
    return m_isListArrayEmpty ? m_recListArray : m_listArray;
}

long VLFamilySearchViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(shownList().size());
}

std::shared_ptr<UITableViewCell> VLFamilySearchViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                     NSIndexPath path) {
    // This table has no registered cell class, so dequeuing can come back empty and the cell is
    // made below.
    auto cell = std::dynamic_pointer_cast<VLFamilySearchTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellId));
    if (!cell) {
        cell = std::make_shared<VLFamilySearchTableViewCell>(UITableViewCellStyle::Default, kCellId,
                                                             m_isListArrayEmpty);
        cell->setBackgroundColor(UIColor::clearColor());
        cell->setSeparatorLineHidden(false);
    }
    // Recommendations show their introduction, results do not.
    cell->setHideIntroLabel(!m_isListArrayEmpty);
    const auto& list = shownList();
    if (path.row >= 0 && path.row < static_cast<long>(list.size()))
        cell->updateCellWithData(list[static_cast<size_t>(path.row)]);
    return cell;
}

double VLFamilySearchViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath path) {
    const auto& list = shownList();
    if (path.row < 0 || path.row >= static_cast<long>(list.size()))
        return 0;
    // The record holds the introduction decoded, as the row shows it.
    return VLFamilySearchTableViewCell::heightWithIntro(
        list[static_cast<size_t>(path.row)]->intro.value_or(""), m_isListArrayEmpty);
}

double VLFamilySearchViewController::heightForHeaderInSection(UITableView&, long) {
    // Gives 25 before any search and for results, and 55 once a search with a text has come back
    // without families.
    return !m_isFirstTime && m_isListArrayEmpty ? kNothingFoundHeaderHeight : kHeaderHeight;
}

std::shared_ptr<UILabel> VLFamilySearchViewController::addHeaderLabel(UIView& header, double y,
                                                                      const std::string& text,
                                                                      double fontSize, const UIColor& color) {
    // At 25 points high, one label fills the ordinary header, and two, at 5 and 30, end exactly at
    // the taller header's 55.
    auto label = std::make_shared<UILabel>(CGRectMake(20, y, screenWidth() - 40, 25));
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(color);
    label->setText(text);
    header.addSubview(label);
    return label;
}

std::shared_ptr<UIView> VLFamilySearchViewController::viewForHeaderInSection(UITableView& table,
                                                                             long section) {
    const double height = heightForHeaderInSection(table, section);
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, screenWidth(), height));
    header->setBackgroundColor(HexColor(kHeaderBackground));
    // The height doubles as the sign of which header to build. Comparing doubles exactly works
    // because the value is one of two constants, passed on without arithmetic; the two must stay
    // different.
    if (height == kNothingFoundHeaderHeight) {
        addHeaderLabel(*header, 5, "没有找到该家族!", 14, UIColor::redColor());
        addHeaderLabel(*header, 30, kRecommended, 12, HexColor(kHeaderText));
    } else {
        addHeaderLabel(*header, 0, m_isListArrayEmpty ? kRecommended : "搜索结果", 12, HexColor(kHeaderText));
    }
    return header;
}

void VLFamilySearchViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    // Done before the range check, so the highlight clears even when the row is no longer in the
    // list.
    table.deselectRowAtIndexPath(path, true);
    const auto& list = shownList();
    if (path.row < 0 || path.row >= static_cast<long>(list.size()))
        return;
    auto home = VLNeighbours::shared().makeFamilyHomeViewController(list[static_cast<size_t>(path.row)]->fid);
    if (auto* navigation = navigationController(); navigation && home)
        navigation->pushViewController(home, true);
}
