/*
 * Fills one table from m_searchTipArray, which holds either the saved history or the service's
 * suggestions. updateSearchTipBar picks the source for the typed text; history is shown at once,
 * while suggestions arrive later through showSearchTips. The clear button is a subview of the
 * table, so it scrolls with the rows and has to be placed again whenever their number changes.
 */
#include "ui/songs/VLSearchViewController.h"

#include "http/music/VLHTTPMusicModel.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/songs/MySearchListManager.h"
#include "ui/songs/VLSearchTableViewCell.h"

namespace {

constexpr const char* kSearchCellId = "searchCellIdentify";

} // namespace

void VLSearchViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The panel lies under the library's own bar.
    hideNavigationBar();
    // Comes first because the reload and the clear button below need the table.
    initTableView();
    // The panel keeps its own vector, so a removal has to be made here and in the manager as well.
    m_searchTipArray = MySearchListManager::defaultManager()->searchArray();
    m_tableView->reloadData();
    m_clearButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_clearButton->setFrame(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kClearButtonHeight));
    m_clearButton->setImage(UIImage::imageNamed("ml_clearSearchHistory"), UIControlStateNormal);
    m_clearButton->addTarget(
        this, [this](UIControl&, UIEvent*) { removeAllSearchTip(); }, UIControlEventTouchUpInside);
    m_clearButton->setHidden(true);
    m_tableView->addSubview(m_clearButton);
    if (!m_searchTipArray.empty()) {
        CGRect frame = m_clearButton->frame();
        // Just under the last row: three entries give y = 3 * 44 + 10 = 142.
        frame.origin.y = static_cast<double>(m_searchTipArray.size()) * kRowHeight + kClearButtonGap;
        m_clearButton->setFrame(frame);
        m_clearButton->setHidden(false);
    }
}

void VLSearchViewController::initTableView() {
    m_tableView = std::make_shared<UITableView>(
        CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, view()->frame().size.height),
        UITableViewStyle::Plain);
    // In UIKit a status-bar tap scrolls to the top only while a single visible scroll view allows
    // it, so this table stays out of the count.
    m_tableView->setScrollsToTop(false);
    m_tableView->setContentInset({0, 0, kBottomBarHeight, 0});
    // cellForRowAtIndexPath casts dequeued cells to VLSearchTableViewCell without a check and
    // relies on this registration.
    m_tableView->registerClass(kSearchCellId, [](const std::string& identifier) {
        return std::make_shared<VLSearchTableViewCell>(UITableViewCellStyle::Default, identifier);
    });
    // shared_from_this needs the controller to be owned by a shared_ptr before its view loads.
    auto self = std::static_pointer_cast<VLSearchViewController>(shared_from_this());
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(m_tableView);
}

std::string VLSearchViewController::barText() const {
    return m_searchBar ? m_searchBar->text() : "";
}

void VLSearchViewController::updateSearchTipBar(const std::string& text) {
    // Called for its effect: as in UIKit, it loads the view if needed, so viewDidLoad has created
    // the table and the clear button used below.
    view();
    // Stored before the request goes out, since showSearchTips compares each answer with it.
    m_newSearchText = text;
    if (!text.empty()) {
        // A weak pointer lets the panel go away while a request is out; its answer is then
        // dropped.
        std::weak_ptr<VLSearchViewController> weak =
            std::static_pointer_cast<VLSearchViewController>(shared_from_this());
        VLHTTPMusicModel::defaultModel().fetchSearchTipList(
            text,
            [weak, text](const std::vector<std::map<std::string, std::string>>& records) {
                if (auto panel = weak.lock())
                    panel->showSearchTips(text, records);
            },
            nullptr);
    } else {
        m_searchTipArray = MySearchListManager::defaultManager()->searchArray();
        m_tableView->reloadData();
    }
    // While a request is out the earlier rows stay, but the button hides because m_newSearchText
    // is no longer empty.
    placeClearButton();
}

// An answer for an older text would replace what the user typed since.
void VLSearchViewController::showSearchTips(const std::string& text,
                                            const std::vector<std::map<std::string, std::string>>& records) {
    if (m_newSearchText != text || text.empty())
        return;
    // Records with a missing or empty RELWORD are skipped, so there may be fewer rows than
    // records, and an empty answer empties the table.
    m_searchTipArray.clear();
    for (const auto& record : records)
        if (auto word = record.find("RELWORD"); word != record.end() && !word->second.empty())
            m_searchTipArray.push_back(word->second);
    m_tableView->reloadData();
    placeClearButton();
}

void VLSearchViewController::placeClearButton() {
    // Layout has to run first, or contentSize could still describe the rows from before the
    // reload.
    m_tableView->layoutIfNeeded();
    CGRect frame = m_clearButton->frame();
    frame.origin.y = m_tableView->contentSize().height + kClearButtonGap;
    m_clearButton->setFrame(frame);
    // Shown for history only. The bar and m_newSearchText are both tested because they can differ:
    // the latter changes only in updateSearchTipBar.
    m_clearButton->setHidden(m_searchTipArray.empty() || !barText().empty() || !m_newSearchText.empty());
}

void VLSearchViewController::removeAllSearchTip() {
    // Entries left in the manager would come back with the next empty text.
    MySearchListManager::defaultManager()->searchArray().clear();
    m_searchTipArray.clear();
    m_clearButton->setHidden(true);
    m_tableView->reloadData();
}

void VLSearchViewController::deleteButtonClick(long row) {
    if (row < 0 || row >= static_cast<long>(m_searchTipArray.size()))
        return;
    // A copy, because the erase below would leave a reference pointing at another entry or past
    // the end.
    const std::string text = m_searchTipArray[static_cast<size_t>(row)];
    m_searchTipArray.erase(m_searchTipArray.begin() + row);
    MySearchListManager::defaultManager()->deleteSearchText(text);
    // The reload also renews the button tags: after row 1 of three is deleted, the former row 2
    // must carry tag 1.
    m_tableView->reloadData();
    placeClearButton();
}

long VLSearchViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_searchTipArray.size());
}

std::shared_ptr<UITableViewCell> VLSearchViewController::cellForRowAtIndexPath(UITableView& table,
                                                                               NSIndexPath path) {
    auto cell =
        std::static_pointer_cast<VLSearchTableViewCell>(table.dequeueReusableCellWithIdentifier(kSearchCellId));
    if (!cell || path.row < 0 || path.row >= static_cast<long>(m_searchTipArray.size()))
        return cell;
    const double width = UIScreen::mainScreen().bounds().size.width;
    cell->titleLabel()->setText(m_searchTipArray[static_cast<size_t>(path.row)]);
    CGRect labelFrame = cell->titleLabel()->frame();
    auto& button = *cell->deleteButton();
    // A reused cell may still carry the action from its last use, and a second one could make a
    // single tap delete twice.
    button.removeTarget(this, UIControlEventTouchUpInside);
    if (!isShowingHistory()) {
        button.setHidden(true);
        // On a screen 320 wide the label gets 300 here, but 250 in a history row, where it ends at
        // x = 265, short of the button at 276.
        labelFrame.size.width = width - 20;
    } else {
        button.setHidden(false);
        button.setTag(path.row);
        labelFrame.size.width = width - 70;
        // A raw pointer, because the button holds the closure; a shared one would make the button
        // keep itself alive.
        UIButton* sender = &button;
        button.addTarget(
            this, [this, sender](UIControl&, UIEvent*) { deleteButtonClick(sender->tag()); },
            UIControlEventTouchUpInside);
    }
    cell->titleLabel()->setFrame(labelFrame);
    return cell;
}

void VLSearchViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || path.row >= static_cast<long>(m_searchTipArray.size()))
        return;
    if (auto delegate = m_delegate.lock())
        delegate->didSelectSearchText(m_searchTipArray[static_cast<size_t>(path.row)]);
}

void VLSearchViewController::scrollViewWillBeginDragging(UIScrollView&) {
    if (m_searchBar)
        m_searchBar->resignFirstResponder();
}
