/*
 * Shows the stored room searches under a search bar and starts new ones. The rows come from
 * m_searchTipArray, a local list re-read from the history manager on loading and whenever the bar
 * becomes empty, so deletions have to change both. m_newSearchText carries the text to search, set
 * either by typing or by tapping a row, and startSearch consumes it. The clear button sits inside
 * the table below the last row and has to be moved whenever the number of rows changes.
 */
#include "ui/live/VLSearchRoomViewController.h"

#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/live/MySearchRoomListManager.h"
#include "ui/live/VLSearchRoomResultViewController.h"
#include "ui/songs/VLSearchTableViewCell.h"

namespace {

constexpr const char* kSearchRoomCellId = "searchRoomCellIdentify";

MySearchRoomListManager& history() {
    return *MySearchRoomListManager::defaultManager();
}

} // namespace

void VLSearchRoomViewController::viewDidLoad() {
    VLBaseTableViewController::viewDidLoad();
    addBackBottomBtn();
    hideNavigationBar();
    updateContentInset();
    auto table = tableView();
    // A tap on the status bar scrolls a view to its top only when a single visible scroll view
    // allows it, so this table opts out.
    table->setScrollsToTop(false);
    table->registerClass(kSearchRoomCellId, [](const std::string& identifier) {
        return std::make_shared<VLSearchTableViewCell>(UITableViewCellStyle::Default, identifier);
    });
    m_searchTipArray = history().searchArray();
    table->reloadData();
    m_clearButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_clearButton->setFrame(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kClearButtonHeight));
    m_clearButton->setImage(UIImage::imageNamed("ml_clearSearchHistory"), UIControlStateNormal);
    m_clearButton->addTarget(
        this, [this](UIControl&, UIEvent*) { removeAllSearchTip(); }, UIControlEventTouchUpInside);
    m_clearButton->setHidden(true);
    // As a subview of the table the button scrolls with the rows, and its frame is in content
    // coordinates.
    table->addSubview(m_clearButton);
    if (!m_searchTipArray.empty() && barText().empty()) {
        CGRect frame = m_clearButton->frame();
        // Worked out from the row count, so it needs no finished table layout; placeClearButton
        // uses the measured content height instead.
        frame.origin.y = static_cast<double>(m_searchTipArray.size()) * kRowHeight + kClearButtonGap;
        m_clearButton->setFrame(frame);
        m_clearButton->setHidden(false);
    }
}

void VLSearchRoomViewController::viewDidAppear(bool animated) {
    VLBaseTableViewController::viewDidAppear(animated);
    if (m_searchBar)
        m_searchBar->becomeFirstResponder();
}

std::string VLSearchRoomViewController::barText() const {
    return m_searchBar ? m_searchBar->text() : "";
}

void VLSearchRoomViewController::dismissKeyboard() {
    if (m_searchBar)
        m_searchBar->resignFirstResponder();
}

// Takes the bar's current text. Text hides the history; an empty one reads it afresh, which is
// also how searches added by startSearch reach the rows. Relies on the clear button that
// viewDidLoad makes.
void VLSearchRoomViewController::updateSearchTipBar(const std::string& text) {
    auto table = tableView();
    m_newSearchText = text;
    if (!text.empty()) {
        // The tab's own content shows through while the user types.
        table->setHidden(true);
        m_clearButton->setHidden(true);
    } else {
        m_searchTipArray = history().searchArray();
        table->reloadData();
        table->setHidden(false);
    }
    placeClearButton();
}

void VLSearchRoomViewController::placeClearButton() {
    auto table = tableView();
    // After reloadData the content height is brought up to date only by a layout pass; read
    // without one, it could still be that of the old rows.
    table->layoutIfNeeded();
    CGRect frame = m_clearButton->frame();
    frame.origin.y = table->contentSize().height + kClearButtonGap;
    m_clearButton->setFrame(frame);
    // Shown only when there is history and neither the bar nor the last search text holds
    // anything.
    m_clearButton->setHidden(m_searchTipArray.empty() || !barText().empty() || !m_newSearchText.empty());
}

void VLSearchRoomViewController::removeAllSearchTip() {
    history().removeAllSearchText();
    m_searchTipArray.clear();
    m_clearButton->setHidden(true);
    tableView()->reloadData();
}

void VLSearchRoomViewController::deleteButtonClick(long row) {
    // The row comes from a button's tag, so it is checked against the list as it is now.
    if (row < 0 || row >= static_cast<long>(m_searchTipArray.size()))
        return;
    // Copied before the erase, which would leave a reference pointing at the wrong or a removed
    // element; the history is then told the text, not the index.
    const std::string text = m_searchTipArray[static_cast<size_t>(row)];
    m_searchTipArray.erase(m_searchTipArray.begin() + row);
    history().deleteSearchText(text);
    // Reloading also renumbers the delete buttons: after row 1 of a, b, c goes, c moves to row 1
    // and its tag has to change from 2 to 1.
    tableView()->reloadData();
    placeClearButton();
}

void VLSearchRoomViewController::startSearch() {
    dismissKeyboard();
    // An empty text is never recorded. The rows are not refreshed here; they pick up the new entry
    // at the next re-read.
    if (!m_newSearchText.empty())
        history().addSearchText(m_newSearchText);
    auto results = std::make_shared<VLSearchRoomResultViewController>(m_newSearchText);
    UINavigationController* navigation = navigationController();
    if (navigation)
        navigation->pushViewController(results, true);
}

long VLSearchRoomViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_searchTipArray.size());
}

std::shared_ptr<UITableViewCell> VLSearchRoomViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                   NSIndexPath path) {
    auto cell =
        std::static_pointer_cast<VLSearchTableViewCell>(table.dequeueReusableCellWithIdentifier(kSearchRoomCellId));
    // A row outside the list returns the cell as dequeued, with no text or delete action set.
    if (!cell || path.row < 0 || path.row >= static_cast<long>(m_searchTipArray.size()))
        return cell;
    const double width = UIScreen::mainScreen().bounds().size.width;
    cell->titleLabel()->setText(m_searchTipArray[static_cast<size_t>(path.row)]);
    CGRect labelFrame = cell->titleLabel()->frame();
    auto& button = *cell->deleteButton();
    // Cells are reused, so the handler from the previous use is removed first; otherwise they
    // would pile up and one tap would delete several entries.
    button.removeTarget(this, UIControlEventTouchUpInside);
    if (!barText().empty()) {
        button.setHidden(true);
        // Without the delete button the text may use its space: on a screen 320 wide the label
        // gets 300, against 250 beside the button.
        labelFrame.size.width = width - 20;
    } else {
        button.setHidden(false);
        button.setTag(path.row);
        labelFrame.size.width = width - 70;
        UIButton* sender = &button;
        // The handler reads the tag when tapped instead of capturing the row, so it follows the
        // latest number given to this button.
        button.addTarget(
            this, [this, sender](UIControl&, UIEvent*) { deleteButtonClick(sender->tag()); },
            UIControlEventTouchUpInside);
    }
    cell->titleLabel()->setFrame(labelFrame);
    return cell;
}

void VLSearchRoomViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || path.row >= static_cast<long>(m_searchTipArray.size()))
        return;
    // Stored as if typed, so startSearch both searches for it and hands it to the history again.
    m_newSearchText = m_searchTipArray[static_cast<size_t>(path.row)];
    startSearch();
}

void VLSearchRoomViewController::scrollViewWillBeginDragging(UIScrollView& scrollView) {
    VLBaseTableViewController::scrollViewWillBeginDragging(scrollView);
    // Dragging the list puts the keyboard away, uncovering the rows behind it.
    dismissKeyboard();
}
