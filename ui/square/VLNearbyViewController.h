#pragma once

#include "app/Base/VLBaseTableViewController.h"
#include "app/neighbours/IVLLocationManager.h"

#include <cstdint>
#include <memory>
#include <vector>

class OpusBaseInfo;
class UISegmentedControl;
class UIView;
class VLPeopleNearbyInfo;
class VLSegmentedControl;
class VLWorkNearbyInfo;

// What is near the user: works published nearby and people nearby, one list
// at a time, switched in the title bar. Every page is asked with a fresh
// position from the location service: the screen queues a request, and the
// fix that answers it carries the position the page is asked for. Each list
// keeps its rows, its page number and whether it may have more across
// switches. Main thread.
class VLNearbyViewController : public VLBaseTableViewController, public VLLocationFinishedDelegate {
public:
    static constexpr long kPageSize = 20;
    static constexpr const char* kLocationOffHint =
        "无法获取您的位置信息。请在[设置]->[隐私]->[定位服务]中打开定位服务，并允许澜韵使用定位服务。";
    static constexpr const char* kNoWorksHint = "很不幸，您周围没有作品发表！";
    static constexpr const char* kNoPeopleHint = "很不幸，您周围一个用户都没有！";
    static constexpr const char* kLoadFailedHint = "加载数据失败，点击重试...";
    static constexpr const char* kPositionFailedHint = "获取定位信息失败，点击进行刷新";

    VLNearbyViewController();
    ~VLNearbyViewController() override;

    void viewDidLoad() override;

    void setupHeaderView();
    void initSegmentedControlWithHeader(const std::shared_ptr<UIView>& header);
    // The same two segments as a plain platform control; the screen does not use it.
    void initSEgmentedControlOldWithHeader(const std::shared_ptr<UIView>& header);
    void segmentedControlClickWithIndex(UISegmentedControl& control);
    void loginStatusChanged();
    // Shows the hint over the list and answers false while location is off.
    bool checkLocationServiceEnable();

    void beginToPullDownRefresh() override;
    void beginToPullUpRefresh() override;
    void endPullDownRefresh();
    void endPullUpRefresh();
    void updateLocationForNearbyWork(bool isForWork);
    void errorViewClicked(UIGestureRecognizer& recognizer) override;

    static std::vector<std::shared_ptr<OpusBaseInfo>>
    parseOpusBaseInfoArrayWithNearByInfoArray(const std::vector<std::shared_ptr<VLWorkNearbyInfo>>& works);

    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    void didUpdateLocationCoordinate2DForWork(double latitude, double longitude, bool isForWork) override;
    void didFailWithErrorForWork(const NSError& error, bool isForWork) override;
    void locationManagerdidChangeAuthorizationStatus() override;

    const std::vector<std::shared_ptr<VLWorkNearbyInfo>>& opusArray() const { return m_opusArray; }
    const std::vector<std::shared_ptr<VLPeopleNearbyInfo>>& friendsArray() const { return m_friendsArray; }
    int64_t selectedIndex() const { return m_selectedIndex; }
    int64_t friendPageNumber() const { return m_friendPageNumber; }
    int64_t workPageNumber() const { return m_workPageNumber; }
    bool isPeopleNeedReloading() const { return m_isPeopleNeedReloading; }
    bool isWorkEnableFooterRefresh() const { return m_isWorkEnableFooterRefresh; }
    bool isPeopleEnableFooterRefresh() const { return m_isPeopleEnableFooterRefresh; }
    const std::shared_ptr<VLSegmentedControl>& segmentControl() const { return m_segmentControl; }

private:
    std::shared_ptr<VLNearbyViewController> self();
    bool worksSelected() const { return m_selectedIndex == 0; }
    void fetchWorks(double latitude, double longitude);
    void fetchPeople(double latitude, double longitude);
    void worksPageArrived(const std::vector<std::shared_ptr<VLWorkNearbyInfo>>& page);
    void peoplePageArrived(const std::vector<std::shared_ptr<VLPeopleNearbyInfo>>& page);
    void pageFailed(bool isForWork);
    void endRefreshing();

    std::vector<std::shared_ptr<VLWorkNearbyInfo>> m_opusArray;
    std::vector<std::shared_ptr<VLPeopleNearbyInfo>> m_friendsArray;
    int64_t m_selectedIndex = 0;
    int64_t m_friendPageNumber = 1;
    int64_t m_workPageNumber = 1;
    bool m_isPeopleNeedReloading = false;
    bool m_isWorkEnableFooterRefresh = true;
    bool m_isPeopleEnableFooterRefresh = true;
    std::shared_ptr<VLSegmentedControl> m_segmentControl;
};
