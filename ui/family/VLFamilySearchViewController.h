#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITableView.h"

#include <memory>
#include <string>
#include <vector>

class VLFamilyInfo;

// Finding a family by its number or name. The search bar sits in the
// navigation bar with the keyboard up at once; the families the service
// recommends are listed before the first search and again under a search
// that finds nothing, with their introductions; results replace them in
// place. A row opens the family's home.
class VLFamilySearchViewController : public BaseViewController,
                                     public UISearchBarDelegate,
                                     public UITableViewDataSource,
                                     public UITableViewDelegate {
public:
    static constexpr const char* kCellId = "familySearchTableViewCellId";
    static constexpr size_t kTextLimit = 50;
    static constexpr double kHeaderHeight = 25;
    static constexpr double kNothingFoundHeaderHeight = 55;

    VLFamilySearchViewController() = default;

    void viewDidLoad() override;
    void fetchSearchResultData(const std::string& keyword);

    void searchBarTextDidBeginEditing(UISearchBar& searchBar) override;
    void searchBarTextDidEndEditing(UISearchBar& searchBar) override;
    void searchBarCancelButtonClicked(UISearchBar& searchBar) override;
    void searchBarSearchButtonClicked(UISearchBar& searchBar) override;
    bool shouldChangeTextInRange(UISearchBar& searchBar, NSRange range, const std::string& text) override;
    void scrollViewDidScroll(UIScrollView& scrollView) override;

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView& table, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, long section) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    const std::shared_ptr<UISearchBar>& searchBar() const { return m_searchBar; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::vector<std::shared_ptr<VLFamilyInfo>>& listArray() const { return m_listArray; }
    const std::vector<std::shared_ptr<VLFamilyInfo>>& recListArray() const { return m_recListArray; }
    bool isFirstTime() const { return m_isFirstTime; }
    bool isListArrayEmpty() const { return m_isListArrayEmpty; }
    // Replies received so far (tests).
    int replies() const { return m_replies; }

private:
    const std::vector<std::shared_ptr<VLFamilyInfo>>& shownList() const;
    std::shared_ptr<UILabel> addHeaderLabel(UIView& header, double y, const std::string& text,
                                            double fontSize, const UIColor& color);

    std::shared_ptr<UISearchBar> m_searchBar;
    std::shared_ptr<UITableView> m_tableView;
    std::vector<std::shared_ptr<VLFamilyInfo>> m_listArray;
    std::vector<std::shared_ptr<VLFamilyInfo>> m_recListArray;
    bool m_isFirstTime = true;
    bool m_isListArrayEmpty = true;
    int m_replies = 0;
};
