#pragma once

#include "app/Base/BaseViewController.h"
#include "app/neighbours/IPersonHomePageViewController.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UITableView.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/Common/Views/VLActionSheet.h"
#include "ui/square/PersonHPHeaderView.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class HomePageDataManager;
class PullRefreshFooterView;
class UIButton;
class UIImage;
class UIImageView;
class UserInfo;

// One user's personal home page: the profile header, a bar of five segments
// (fans, follows, works, gifts, achievements) that stays pinned at the top
// while the page scrolls, and the chosen segment's rows, with further pages
// of fans, follows and works loaded by pulling the list up. The same screen
// serves the logged-in user's own page (edit the profile, add a picture,
// delete works) and every other user's page (follow, chat). Main thread.
class PersonHomePageViewController : public BaseViewController,
                                     public IPersonHomePageViewController,
                                     public UITableViewDataSource,
                                     public UITableViewDelegate,
                                     public VLSegmentedControlDelegate,
                                     public PersonHPHeaderViewDelegate,
                                     public PullRefreshViewDelegate,
                                     public UIActionSheetDelegate,
                                     public UIImagePickerControllerDelegate,
                                     public VLActionSheetDelegate,
                                     public VLActionSheetItemDelegate {
public:
    enum Segment : long { kFans = 0, kFollows = 1, kWorks = 2, kGifts = 3, kAchievements = 4 };
    // The state of a list's last request.
    enum LoadingStatus : int { kLoading = 0, kFailed = 1, kLoaded = 2 };

    static constexpr double kHeaderHeight = 180;
    static constexpr double kSegmentBarHeight = 40;
    static constexpr double kBottomBarHeight = 48;
    static constexpr long kUserPageSize = 20;
    static constexpr long kOpusPageSize = 10;
    static constexpr long kDeleteTagBase = 451;
    static constexpr double kFooterLoadDelay = 2.0;
    static constexpr double kStatusBarLimit = 160;
    static constexpr double kBarFadeStart = 180;
    static constexpr double kBarFadeEnd = 220;
    static constexpr double kBarFadeSeconds = 0.5;
    static constexpr int kBarAlphaTop = 51;
    static constexpr int kBarAlphaPinned = 178;
    static constexpr double kZoomStart = -20;
    static constexpr double kBlurRadius = 8;
    static constexpr double kBlurFadeSeconds = 1.0;
    static constexpr double kGiftViewHeight = 700;
    static constexpr const char* kLoadFailed = "加载失败";
    static constexpr const char* kEmptyData = "数据为空";
    static constexpr const char* kEmptyIntro = "作者太懒，什么都没有留下";
    static constexpr const char* kLoginQuestion = "您还没有登录，现在去登录?";

    PersonHomePageViewController();
    ~PersonHomePageViewController() override;

    void loadDataWithUID(const std::string& uid, const std::optional<std::string>& nickName) override;
    void setSegmentedControlClickIndex(long index) override;
    bool isMineHomePage() const;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void backBtnItemClick() override;

    // The loading entry of a segment: the owner record on the first call (and
    // after it failed), a list's current page while it has not loaded, the
    // achievements every time.
    void loadDataWithSelectedSegmentIndex(long index);
    void updateSegmentCount();
    void fetchUserIndexInfo(const std::string& uid);
    void fetchFansInfoList(const std::string& uid, long page);
    void fetchAttsInfoList(const std::string& uid, long page);
    void fetchMyOpusInfoList(const std::string& uid, long page);
    void fetchRankAndValueInfo(const std::string& uid);
    void FinishedLoadingTableView(long segment);
    void addFooterView();
    void removeFooterView();
    void beginToReloadData();
    void userInfoDidChanged();

    // Own page actions.
    void editInfoBtnClick();
    void upPicBtnClick();
    void deleteOpusClick(UIButton& sender);
    // Another user's page, and the share of any page.
    void checkPayatt(const std::string& uid);
    void focusBtnClick();
    void sendMessageBtnClick();
    void shareUserClick();
    void shareUseWeiXinWithFriends(bool toFriend);
    void shareUseTencentToZone(bool toZone);
    void shareUseSina();
    // The share's text, link and picture (WeChat and Weibo; QQ takes the address).
    std::string shareText() const;
    static std::string shareLink();
    std::shared_ptr<UIImage> sharePicture() const;

    // Table.
    long numberOfSectionsInTableView(UITableView&) override { return 2; }
    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView& table, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, long section) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override;
    // The height of a work row for its introduction.
    double opusRowHeight(const nlohmann::json& work) const;
    // The reply readers: the wealth and popularity values and places of the
    // achievements answer into the owner record (a part that is no
    // dictionary changes nothing), and the id of a work to delete (none
    // when the work carries no usable id).
    static void applyRankAndValue(UserInfo& user, const nlohmann::json& msg);
    static std::optional<int64_t> workIdOf(const nlohmann::json& work);

    // Delegates.
    void segmentedControlClick(VLSegmentedControl& control, long clickIndex) override;
    void personHPHeaderView(PersonHPHeaderView& header, const std::shared_ptr<UIImage>& headImage) override;
    void pullRefreshViewDidTriggerRefresh(PullRefreshView&) override;
    bool pullRefreshViewIsLoading(PullRefreshView&) override { return m_reloading; }
    std::optional<NSDate> pullRefreshViewLastUpdated(PullRefreshView&) override;
    void clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) override;
    void didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                       const UIImagePickerInfo& info) override;
    void didSelectItem(VLActionSheet& sheet, long index) override;

    // State, for the page's own tests.
    const std::string& curUID() const { return m_curUID; }
    const std::string& curNickName() const { return m_curNickName; }
    const std::shared_ptr<HomePageDataManager>& hpDataMgr() const { return m_hpDataMgr; }
    const std::shared_ptr<UIViewController>& giftViewCtrl() const { return m_giftViewCtrl; }
    long segmentedControlIndex() const { return m_segmentedControlIndex; }
    long currentPage(long segment) const;
    bool noMore(long segment) const;
    int loadingStatus(long segment) const;
    bool alreadyPayatt() const { return m_alreadyPayatt; }
    bool isReloading() const { return m_reloading; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<UIView>& sectionView() const { return m_sectionView; }
    const std::shared_ptr<VLSegmentedControl>& segmentedControl() const { return m_segmentedControl; }
    const std::shared_ptr<PersonHPHeaderView>& hpHeaderView() const { return m_hpHeaderView; }
    const std::shared_ptr<UIImageView>& headerBackgroundView() const { return m_headerBackgroundView; }
    const std::shared_ptr<UIImageView>& blurredBackgroundView() const { return m_blurredBackgroundView; }
    const std::shared_ptr<UIButton>& leftBtn() const { return m_leftBtn; }
    const std::shared_ptr<UIButton>& rightBtn() const { return m_rightBtn; }
    const std::shared_ptr<UIButton>& shareButton() const { return m_shareButton; }
    const std::shared_ptr<PullRefreshFooterView>& footerView() const { return m_footerView; }
    // The pull-down zoom of the default background now (1 when none).
    double headerZoomScale() const { return m_zoomScale; }
    // How many times an avatar was blurred.
    int blurRenderCount() const { return m_blurRenders; }
    // The image name the follow button shows.
    const std::string& payattImageName() const { return m_payattImageName; }

private:
    std::shared_ptr<PersonHomePageViewController> self();
    void initBottomButton();
    std::shared_ptr<UIButton> makeBottomButton(double x, const std::string& title, const std::string& image);
    void initSegmentedControl();
    void initTableView();
    void initShareButton();
    void registerCells();
    long showingSegment() const;
    void requestPage(long segment, long page);
    void showActivityIndicator();
    void handleListPage(long segment, long page, const std::optional<nlohmann::json>& reply);
    void handleListFailure(long segment);
    void setLoadingStatus(long segment, int status);
    void setNoMore(long segment, bool noMore);
    void setFirstLoad(long segment, bool firstLoad);
    bool firstLoad(long segment) const;
    void reloadTable();
    long listCount(long segment) const;
    std::shared_ptr<UITableViewCell> headerCell(UITableView& table);
    std::shared_ptr<UITableViewCell> listCell(UITableView& table, NSIndexPath path, long segment);
    std::shared_ptr<UITableViewCell> emptyCell(UITableView& table, long segment);
    std::shared_ptr<UITableViewCell> giftCell(UITableView& table);
    std::shared_ptr<UITableViewCell> achievementCell(UITableView& table, long row);
    void updateBarColor(double y);
    void updateHeaderBackground(double y);
    void setPayattImage(const std::string& name);
    bool askLoginWhenLoggedOut();
    void presentPicker(UIImagePickerControllerSourceType source);
    void uploadPicture(const std::shared_ptr<UIImage>& image);
    void deleteOpus(size_t index, const nlohmann::json& work);
    void removeDeletedOpus(const nlohmann::json& work, int64_t wid, bool lowerCount);
    static void shareFinished(bool success, int platform);

    std::string m_curUID;
    std::string m_curNickName;
    std::shared_ptr<HomePageDataManager> m_hpDataMgr;
    std::shared_ptr<UIViewController> m_giftViewCtrl;
    long m_segmentedControlIndex = kWorks;
    long m_oldSelectIndex = -1;
    long m_currentFansPage = 1;
    long m_currentAttsPage = 1;
    long m_currentOpusPage = 1;
    bool m_fansNoMore = true;
    bool m_attsNoMore = true;
    bool m_opusNoMore = true;
    bool m_firstLoadUserInfo = true;
    bool m_firstLoadFansTable = true;
    bool m_firstLoadFollowsTable = true;
    bool m_firstLoadOpusTable = true;
    int m_fansLoadingStatus = kLoading;
    int m_payAttrLoadingStatus = kLoading;
    int m_opusLoadingStatus = kLoading;
    bool m_alreadyPayatt = false;
    bool m_reloading = false;

    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<UIView> m_sectionView;
    std::shared_ptr<VLSegmentedControl> m_segmentedControl;
    std::shared_ptr<PersonHPHeaderView> m_hpHeaderView;
    std::shared_ptr<UIImageView> m_headerBackgroundView;
    std::shared_ptr<UIImageView> m_blurredBackgroundView;
    std::shared_ptr<UIButton> m_leftBtn;
    std::shared_ptr<UIButton> m_rightBtn;
    std::shared_ptr<UIButton> m_shareButton;
    std::shared_ptr<PullRefreshFooterView> m_footerView;
    std::string m_payattImageName;
    double m_zoomScale = 1;
    // The avatar last blurred and its blur, so one picture is blurred once.
    std::shared_ptr<UIImage> m_blurSource;
    std::shared_ptr<UIImage> m_blurredImage;
    int m_blurRenders = 0;
};
