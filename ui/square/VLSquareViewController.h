#pragma once

#include "app/Base/VLBaseTableViewController.h"
#include "app/neighbours/HotWorkConrtentItemDelegate.h"
#include "app/neighbours/IVLLocationViewController.h"
#include "app/neighbours/IVLSquareViewController.h"
#include "ui/Common/Views/VLCycleImageTableViewCell.h"
#include "ui/square/VLClassifyCell.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class OpusBaseInfo;
class VLImageLabel;

// The first tab: the promoted banner (closable for the screen's life), the
// eight categories, and the region's square works as a grid of two large
// tiles and then rows of three. The grid shows the works kept from the last
// fetch at once, then asks the service. The title names the region; a tap on
// it opens the region chooser. Main thread.
class VLSquareViewController : public VLBaseTableViewController,
                               public IVLSquareViewController,
                               public VLSelectRegionDelegate,
                               public VLCycleImageTableViewCellDelegate,
                               public HotWorkConrtentItemDelegate,
                               public VLClassifyCellDelegate {
public:
    static constexpr long kBannerSection = 0;
    static constexpr long kClassifySection = 1;
    static constexpr long kWorksSection = 2;
    static constexpr double kClassifyRowHeight = 80;
    // The works the square shows are the service's type 5.
    static constexpr int64_t kSquareWorkType = 5;
    static constexpr const char* kADCellReuseID = "sADCellReuseID";
    static constexpr const char* kClassifyCellReuseID = "sCell2ReuseID";
    static constexpr const char* kSpecialHotWorkCellReuseID = "s_specialHotWorkCellReuseID";
    static constexpr const char* kHotWorkCellReuseID = "s_hotworkCellReuseID";
    static constexpr const char* kLoadingText = "正在加载...";
    static constexpr const char* kLoginFirstText = "您还没有登录，请先登录！";

    // A category button's work list: its type on the service and its title.
    struct WorkCategory {
        int64_t workType;
        const char* title;
    };
    // The works-list categories by button index; nothing for the others.
    static std::optional<WorkCategory> workCategoryForIndex(int64_t index);

    VLSquareViewController();
    ~VLSquareViewController() override;

    void viewDidLoad() override;
    void beginToPullDownRefresh() override;
    // The base's insets with no room kept at the bottom.
    void updateContentInset();
    // The tab screen's calls leave the square's table as it is.
    void setScrollToTop(bool scrollToTop) override;

    void selectRegionLabelClick();
    void didSelectRegion(int64_t regionId, const std::string& regionString) override;
    void cycleImageTableViewCellDelegate(VLCycleImageTableViewCell& cell,
                                         const std::shared_ptr<ListInfo>& info) override;
    static std::map<std::string, std::string> parseUrlToDictionary(const std::string& text);
    void closeADButtonClick();
    void didSelectWithIndex(int64_t index, int64_t section) override;
    void classifyCellClick(VLClassifyCell& cell, int64_t buttonIndex) override;

    // The number of grid rows for n works: two in the first, three in each other.
    static long rowCountForWorks(size_t works);

    long numberOfSectionsInTableView(UITableView& table) override;
    long numberOfRowsInSection(UITableView& table, long section) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    int64_t curRegionID() const { return m_curRegionID; }
    bool showADScrollView() const { return m_showADScrollView; }
    const std::vector<std::shared_ptr<OpusBaseInfo>>& workList() const { return m_workList; }
    const std::shared_ptr<VLImageLabel>& titleButton() const { return m_titleButton; }
    const std::shared_ptr<VLCycleImageTableViewCell>& cycleImageCell() const { return m_cycleImageCell; }

protected:
    // Asks the service for the region's works; showHotWorkList takes the answer.
    virtual void fetchHotWorkList();
    void showHotWorkList(std::vector<std::shared_ptr<OpusBaseInfo>> list);
    void hotWorkListFailed();

private:
    void initTitleButton();
    void initTableView();
    bool bannerShown();
    const std::shared_ptr<VLCycleImageTableViewCell>& bannerCell();
    std::shared_ptr<UITableViewCell> classifyCell(UITableView& table);
    std::shared_ptr<UITableViewCell> worksRow(UITableView& table, long row);
    std::shared_ptr<OpusBaseInfo> workAt(int64_t index) const;
    void openFriends();
    void pushOnRoot(const std::shared_ptr<UIViewController>& screen);

    std::shared_ptr<VLImageLabel> m_titleButton;
    int64_t m_curRegionID = 0;
    bool m_showADScrollView = true;
    std::vector<std::shared_ptr<OpusBaseInfo>> m_workList;
    std::shared_ptr<VLCycleImageTableViewCell> m_cycleImageCell;
};
