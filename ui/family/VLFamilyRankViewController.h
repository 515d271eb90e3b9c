#pragma once

#include "app/Base/VLBaseTableViewController.h"
#include "platform/ui/UISearchBar.h"
#include "ui/Common/Views/VLTableViewCellHeader.h"
#include "ui/family/VLFamilyRankTableViewCell.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <vector>

class UIButton;
class VLFamilyInfo;

// The families tab's rank lists in one table of six sections: a search bar
// that opens the family search, the week's top three, the day's hot families,
// the rest of the week, the new families, and the buttons to all families and
// to creating one. The lists are kept in the family-list table, shown at once
// when the view loads and replaced whole by each successful fetch.
class VLFamilyRankViewController : public VLBaseTableViewController,
                                   public VLTableViewCellHeaderDelegate,
                                   public VLFamilyRankTableViewCellDelegate,
                                   public UISearchBarDelegate {
public:
    enum Section : long {
        kSearchSection,
        kTopThreeSection,
        kLastDaySection,
        kWeekSection,
        kNewSection,
        kButtonSection
    };
    // The cache types of the lists.
    enum ListType : int32_t { kTopThreeType = 0, kLastDayType = 1, kWeekType = 2, kNewType = 3 };
    static constexpr size_t kTopCount = 3;
    static constexpr const char* kLoginText = "您还没有登录，请先登录！";
    static constexpr const char* kHasFamilyText = "您正在申请或已经加入家族，请退出后重试";
    static constexpr const char* kNoticeTitle = "建立家族你需要知道";
    static constexpr int64_t kCreationNoticeId = 1;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void beginToPullDownRefresh() override { fetchDataList(); }
    void fetchDataList();

    long numberOfSectionsInTableView(UITableView&) override { return kButtonSection + 1; }
    long numberOfRowsInSection(UITableView&, long) override { return 1; }
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView& table, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    static int32_t styleForIndexPath(NSIndexPath path);
    static const char* identifierForRankCellStyle(int32_t style);
    // The title of the headers of sections 2 to 4; "" for the others.
    static const char* titleForSection(long section);

    void moreBtnClicked(VLTableViewCellHeader& header) override;
    void familyRankTableViewCell(UITableViewCell& row, int64_t index) override;
    bool searchBarShouldBeginEditing(UISearchBar& searchBar) override;

    void btnClick(UIButton& button);
    void goAllFamilyRankPage();
    void checkUserCanCreateFamily();
    void fetchCreationNotice();
    void showCreateTipAlertViewWithCreationNotice(const std::string& notice);
    void goFamilyEditingPage();

    const std::vector<std::shared_ptr<VLFamilyInfo>>& topThree() const { return m_topThree; }
    const std::vector<std::shared_ptr<VLFamilyInfo>>& lastDayList() const { return m_lastDayList; }
    const std::vector<std::shared_ptr<VLFamilyInfo>>& weekList() const { return m_weekList; }
    const std::vector<std::shared_ptr<VLFamilyInfo>>& newList() const { return m_newList; }
    const std::shared_ptr<UISearchBar>& searchBar() const { return m_searchBar; }
    const std::shared_ptr<UIButton>& allFamilyBtn() const { return m_allFamilyBtn; }
    const std::shared_ptr<UIButton>& createFamilyBtn() const { return m_createFamilyBtn; }
    // Whether the last fetch has answered, either way (tests).
    bool isFetching() const { return m_fetching; }

private:
    using Families = std::vector<std::shared_ptr<VLFamilyInfo>>;
    void takeLists(const std::optional<nlohmann::json>& reply);
    void cacheLists();
    const Families* listOfSection(long section) const;
    std::shared_ptr<UITableViewCell> searchCell();
    std::shared_ptr<UITableViewCell> buttonsCell();
    std::shared_ptr<UIButton> makeButton(const std::string& title, double centerX);
    void push(const std::shared_ptr<UIViewController>& screen);
    std::shared_ptr<VLFamilyRankViewController> self();

    Families m_topThree;
    Families m_lastDayList;
    Families m_weekList;
    Families m_newList;
    std::shared_ptr<UISearchBar> m_searchBar;
    std::shared_ptr<UITableViewCell> m_searchCell;
    std::shared_ptr<UITableViewCell> m_buttonsCell;
    std::shared_ptr<UIButton> m_allFamilyBtn;
    std::shared_ptr<UIButton> m_createFamilyBtn;
    bool m_fetching = false;
};
