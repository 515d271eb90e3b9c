/*
 * Declares a screen that is its own table's data source and delegate, so the rows come straight
 * from m_familyList. The list starts empty and the table has no rows until a reply fills it. The
 * search text has a getter but no setter, so another text needs another screen.
 */
#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UITableView.h"

#include <memory>
#include <string>
#include <vector>

class VLErrorView;
class VLFamilyInfo;

// The families matching one text searched elsewhere: one search when the
// view loads, one 120-point row a family, a notice when nothing matched or
// the search failed. A row opens the family's home.
class VLFamilySearchResultViewController : public BaseViewController,
                                           public UITableViewDataSource,
                                           public UITableViewDelegate {
public:
    static constexpr const char* kCellId = "familySearchResultCellId";
    static constexpr const char* kNothingFound = "没有搜索到该家族";
    static constexpr const char* kSearchFailed = "搜索失败，请检查网络";
    // Equals VLFamilySearchTableViewCell::kPlainHeight: the picture ends at 100, which leaves 20
    // points below it. Change the two together.
    static constexpr double kRowHeight = 120;

    explicit VLFamilySearchResultViewController(std::string searchText);

    void viewDidLoad() override;
    void fetchSearchResultData();

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    const std::string& searchText() const { return m_searchText; }
    const std::vector<std::shared_ptr<VLFamilyInfo>>& familyList() const { return m_familyList; }
    const std::shared_ptr<VLErrorView>& tipbackground() const { return m_tipbackground; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    // Tells an empty list that is still waiting (false) from one whose search found nothing or
    // failed (true).
    bool hasAnswered() const { return m_answered; }

private:
    void setupErrorView();
    void showTip(const std::string& text);

    std::string m_searchText;
    std::vector<std::shared_ptr<VLFamilyInfo>> m_familyList;
    std::shared_ptr<VLErrorView> m_tipbackground;
    std::shared_ptr<UITableView> m_tableView;
    bool m_answered = false;
};
