#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITableView.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class UIButton;

class VLSearchMusicDelegate {
public:
    virtual ~VLSearchMusicDelegate() = default;
    // The user picked a history entry or a suggestion.
    virtual void didSelectSearchText(const std::string& text) = 0;
};

// The panel over the song library while it searches: the search history
// (with a delete button per entry and a button that clears it all) while
// the bar is empty, the service's suggestions for the text while the user
// types. Only the answer for the text typed last is shown. Main thread.
class VLSearchViewController : public BaseViewController,
                               public UITableViewDataSource,
                               public UITableViewDelegate {
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kClearButtonGap = 10;
    static constexpr double kClearButtonHeight = 30;

    void viewDidLoad() override;

    void setSearchBar(std::shared_ptr<UISearchBar> searchBar) { m_searchBar = std::move(searchBar); }
    void setDelegate(std::weak_ptr<VLSearchMusicDelegate> delegate) { m_delegate = std::move(delegate); }

    // The history for an empty text, else the suggestions of the text.
    void updateSearchTipBar(const std::string& text);
    // The service's suggestion records for a text: shown only while it is the text typed last.
    void showSearchTips(const std::string& text,
                        const std::vector<std::map<std::string, std::string>>& records);
    void removeAllSearchTip();
    void deleteButtonClick(long row);

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override { return kRowHeight; }
    double heightForHeaderInSection(UITableView&, long) override { return 0.01; }
    double heightForFooterInSection(UITableView&, long) override { return 0.01; }
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void scrollViewWillBeginDragging(UIScrollView& scrollView) override;

    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<UIButton>& clearButton() const { return m_clearButton; }
    const std::vector<std::string>& searchTipArray() const { return m_searchTipArray; }

private:
    void initTableView();
    void placeClearButton();
    std::string barText() const;
    bool isShowingHistory() const { return barText().empty(); }

    std::shared_ptr<UISearchBar> m_searchBar;
    std::shared_ptr<UITableView> m_tableView;
    std::vector<std::string> m_searchTipArray;
    std::shared_ptr<UIButton> m_clearButton;
    std::string m_newSearchText;
    std::weak_ptr<VLSearchMusicDelegate> m_delegate;
};
