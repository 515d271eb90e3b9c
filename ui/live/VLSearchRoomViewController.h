#pragma once

#include "app/Base/VLBaseTableViewController.h"
#include "platform/ui/UISearchBar.h"

#include <memory>
#include <string>
#include <vector>

class UIButton;

class VLSearchRoomDelegate {
public:
    virtual ~VLSearchRoomDelegate() = default;
    virtual void didSelectSearchText(const std::string& text) = 0;
};

// The room search history laid over the live tab while its bar is edited:
// the last searches, newest first, each with a delete button, and a button
// under them that clears them all. A search (the keyboard's search key or a
// history row) stores its text and opens the results. Main thread.
class VLSearchRoomViewController : public VLBaseTableViewController {
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kClearButtonGap = 10;
    static constexpr double kClearButtonHeight = 30;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void setSearchBar(std::shared_ptr<UISearchBar> searchBar) { m_searchBar = std::move(searchBar); }
    void setDelegate(std::weak_ptr<VLSearchRoomDelegate> delegate) { m_delegate = std::move(delegate); }

    // The history for an empty text; any other text hides it.
    void updateSearchTipBar(const std::string& text);
    void startSearch();
    void removeAllSearchTip();
    void deleteButtonClick(long row);

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override { return kRowHeight; }
    double heightForHeaderInSection(UITableView&, long) override { return 0.01; }
    double heightForFooterInSection(UITableView&, long) override { return 0.01; }
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void scrollViewWillBeginDragging(UIScrollView& scrollView) override;

    const std::shared_ptr<UIButton>& clearButton() const { return m_clearButton; }
    const std::vector<std::string>& searchTipArray() const { return m_searchTipArray; }

private:
    void placeClearButton();
    std::string barText() const;
    void dismissKeyboard();

    std::shared_ptr<UISearchBar> m_searchBar;
    std::vector<std::string> m_searchTipArray;
    std::shared_ptr<UIButton> m_clearButton;
    std::string m_newSearchText;
    std::weak_ptr<VLSearchRoomDelegate> m_delegate;
};
