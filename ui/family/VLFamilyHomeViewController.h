#pragma once

#include "app/Base/VLBaseTableViewController.h"
#include "platform/ui/UIActionSheet.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/family/VLDividendView.h"
#include "ui/family/VLFamilyHomeDynamicTableViewCell.h"
#include "ui/family/VLFamilyHomeHeaderViewCell.h"
#include "ui/family/VLFamilyHomeMemberTableViewCell.h"
#include "ui/family/VLFamilyHomeOpusTableViewCell.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class OpusInfo;
class PopupMenu;
class UIActivityIndicatorView;
class UIImageView;
class UILabel;
class UserInfo;
class VLFamilyHomeDynamicInfo;
class VLFamilyHomeDynamicTipMessageCell;
class VLFamilyInfo;

// A family's home page, made for the family's id: the family's card over a
// five-segment bar (members, works, posts, achievements, contributions) with
// the rows of the chosen segment, a background picture that follows the
// scrolling, and the base screen's bottom bar with the back button. The three
// paged lists load page by page, each keeping its own counter and status.
class VLFamilyHomeViewController : public VLBaseTableViewController,
                                   public VLSegmentedControlDelegate,
                                   public VLFamilyHomeHeaderViewCellDelegate,
                                   public VLFamilyHomeOpusTableViewCellDelegate,
                                   public VLFamilyHomeMemberTableViewCellDelegate,
                                   public VLFamilyHomeDynamicTableViewCellDelegate,
                                   public VLDividendViewDelegate,
                                   public UIActionSheetDelegate {
public:
    static constexpr double kCardHeight = 180;
    static constexpr double kBarHeight = 40;
    static constexpr int32_t kPageSize = 20;
    static constexpr long kRecommendSheetTag = 4000;
    static constexpr long kManageSheetTag = 5000;
    static constexpr long kFilterSheetTag = 6000;
    // The view of the empty-or-failed row.
    static constexpr long kErrorViewTag = 7001;

    enum Segment : long { Members = 0, Works = 1, Posts = 2, Achievements = 3, Contributions = 4 };
    // A paged list's state: loading (or never loaded), the last load failed, or it succeeded.
    enum LoadingStatus : int32_t { Loading = 0, Failed = 1, Loaded = 2 };

    template <class Item> struct PagedList {
        std::vector<std::shared_ptr<Item>> items;
        int32_t page = 0; // pages loaded; the next footer load asks for page + 1
        bool loadMore = false;
        int32_t status = Loading;
        // Counts the loads asked for and the refreshes; an answer to an
        // earlier one belongs to a list no longer on show.
        uint32_t generation = 0;
    };

    explicit VLFamilyHomeViewController(int64_t familyId);
    ~VLFamilyHomeViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Loads the family record with the viewer's relation; a failure keeps the earlier one.
    void fetchFamilyInfo();
    void loadFamilyMemberDataWithPage(int32_t page);
    void fetchOpusDataWithPage(int32_t page);
    void fetchHomeDynamicData(int32_t page);
    void loadFamilyArchievementWithFamilyId(int64_t familyId);
    // Every paged list starts again from its first page; the shown one at once.
    void refreshData();
    void userFamilyRelationChanged();
    void postMessageSuccess();
    // Applies a post filter: 0 all, 1 posts, 2 works, 3 activities.
    void reloadDynamicData(int32_t type);

    int64_t familyId() const { return m_familyId; }
    const std::shared_ptr<VLFamilyInfo>& familyInfo() const { return m_familyInfo; }
    const std::shared_ptr<VLSegmentedControl>& seg() const { return m_seg; }
    const PagedList<UserInfo>& members() const { return m_members; }
    const PagedList<OpusInfo>& works() const { return m_works; }
    const PagedList<VLFamilyHomeDynamicInfo>& posts() const { return m_posts; }
    const nlohmann::json& familyArchievementDic() const { return m_familyArchievementDic; }
    int32_t familyDynamicType() const { return m_familyDynamicType; }
    const std::shared_ptr<UIImageView>& headerBackgroundView() const { return m_headerBackgroundView; }

    // The viewer's rights, from the office the family record gives the viewer.
    bool isLeaderInThisFamily() const;
    bool isAdminInThisFamily() const;
    bool canGroupSending() const;
    bool canRecHomeOpus() override;
    bool canReadDividendRecord() const;
    bool canReadDividendRemaining() const;

    // The scroll effects as functions of the table's vertical offset: the bar's
    // black alpha in 255ths once it has settled, and the background's scale.
    static int barAlphaForOffset(double y);
    static double backgroundScaleForOffset(double y, double screenHeight);
    static constexpr int kBarAlphaAtRest = 51;
    static constexpr int kBarAlphaPinned = 178;

    // Table.
    long numberOfSectionsInTableView(UITableView&) override { return 2; }
    long numberOfRowsInSection(UITableView&, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView&, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView&, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, long section) override;
    void didSelectRowAtIndexPath(UITableView&, NSIndexPath path) override;
    void willDisplayCell(UITableView& table, UITableViewCell& cell, NSIndexPath path) override;
    void beginToPullUpRefresh() override;

    // Scrolling.
    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override;
    void changeBgTitleSectionColorViaScrollView(UIScrollView& scrollView);

    // Segment bar.
    void segmentedControlClick(VLSegmentedControl& control, long clickIndex) override;
    void familyFilterButtonClick() override;

    // Card.
    void familyHomeHeaderCellEditBtnClick(VLFamilyHomeHeaderViewCell&) override;
    void headerScrollViewDidScroll(UIScrollView& scrollView) override;

    // Works rows.
    void opusViewClick(int64_t kid) override;
    void userHeadClick(int64_t uid) override;
    void manageButtonClickCell(VLFamilyHomeOpusTableViewCell& cell, int64_t workId) override;
    void rectFamilyWorkWithWid(int64_t wid);

    // Post rows.
    void deleteItemWithIndex(int64_t index) override;
    void selectOpusWithIndex(int64_t index) override;
    void commentItemWithIndex(int64_t index) override;
    void userHeaderClickWithIndex(int64_t index) override;
    void showTopWithIndex(int64_t index) override;
    // The post button of the bottom bar: opens the composer.
    void editDynamicButton();

    // The bottom bar: the relation button titled by the viewer's relation and
    // office, the red dot of waiting applications for offices, and the post
    // button for members.
    void initBottomButton();
    void rightButtonClick();
    // The offices' menu under the relation button.
    void showMenuView();
    void gotoManageApplyPage();
    void gotoGroupSendingPage();
    void gotoDividendRecordPage();
    void showLoginView();
    const std::shared_ptr<UIButton>& dynamicButton() const { return m_dynamicButton; }
    const std::shared_ptr<UIButton>& rightButton() const { return m_rightButton; }
    const std::shared_ptr<UILabel>& applyTipLabel() const { return m_applyTipLabel; }
    const std::shared_ptr<PopupMenu>& menuView() const { return m_menuView; }

    // Members: the management sheet of a member row, its acts, and the
    // dividend the leader hands out from the family's pool.
    void familyHomeMemberCellClickManageUser(VLFamilyHomeMemberTableViewCell& cell,
                                             const std::shared_ptr<UserInfo>& user,
                                             int64_t familyRole) override;
    void familyHomeMemberCellClickUserHead(VLFamilyHomeMemberTableViewCell& cell,
                                           const std::shared_ptr<UserInfo>& user) override;
    // The sheet's buttons for a viewer's office and a member's role, in
    // order; none where the viewer may not manage the member.
    static std::vector<std::string> manageSheetTitles(int64_t viewerRole, int64_t memberRole, bool transfer);
    void manageMembersAction(const std::string& act, int64_t manageUid);
    // Makes sure the pool's remainders are known, then shows the panel if asked.
    void fetchDividendRemainInfoShowDividendView(bool show);
    void showDividendView();
    void hideDividendView();
    void modelessViewClick();
    void confirmBtnClick(VLDividendView& view, int64_t qc, int64_t shell) override;
    void dividendToUid(const std::string& uid, int64_t qc, int64_t shell);
    const std::shared_ptr<UserInfo>& userInfo() const { return m_userInfo; }
    int64_t dividendRemainQc() const { return m_dividendRemainQc; }
    int64_t dividendRemainShell() const { return m_dividendRemainShell; }
    const std::shared_ptr<VLDividendView>& dividendView() const { return m_dividendView; }
    const std::shared_ptr<UIView>& dividendModelessView() const { return m_dividendModelessView; }

    void clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) override;

private:
    std::shared_ptr<VLFamilyHomeViewController> self();
    int64_t role() const;
    void initHeaderBackgroundImageView();
    void registerCells(UITableView& table);
    void setupSegmentedControl();
    void observeNotifications();
    void updateSegmentCount();
    void startLoading();
    void stopLoading();
    // The generation the load's answer must still find.
    template <class Item> uint32_t beginPage(PagedList<Item>& list);
    template <class Item>
    void applyPage(PagedList<Item>& list, uint32_t asked, int32_t page,
                   const std::vector<std::shared_ptr<Item>>& items);
    template <class Item> void failPage(PagedList<Item>& list, uint32_t asked);
    int32_t shownStatus() const;
    size_t shownCount() const;
    bool showsErrorRow() const;
    void recommendationDone();
    void setBarAlpha(int alpha, bool animated);
    void updateDynamicDataWithCell(UITableViewCell& cell, int64_t index);
    std::shared_ptr<UITableViewCell> postCell(UITableView& table, int64_t index);
    double postHeight(int64_t index) const;
    std::shared_ptr<VLFamilyHomeDynamicInfo> postAt(int64_t index) const;
    void removePost(int64_t did);
    void reloadFirstPostPage();
    void pushOnRoot(const std::shared_ptr<UIViewController>& screen);
    void pushOnOwn(const std::shared_ptr<UIViewController>& screen);
    void makeRightButton();
    void setRightButton(const std::string& title, double width);
    void updateApplyTip();
    void applyToJoin();
    void cancelApplication();
    void leaveFamily();
    void manageSheetClicked(const std::string& title);

    int64_t m_familyId = 0;
    std::shared_ptr<VLFamilyInfo> m_familyInfo;
    PagedList<UserInfo> m_members;
    PagedList<OpusInfo> m_works;
    PagedList<VLFamilyHomeDynamicInfo> m_posts;
    nlohmann::json m_familyArchievementDic;
    bool m_archievement = false;
    int32_t m_familyDynamicType = 0;
    int64_t m_recFamilyWorkId = 0;
    int64_t m_recWorkCellIndex = 0;
    int64_t m_dividendRemainQc = -1;
    int64_t m_dividendRemainShell = -1;
    std::shared_ptr<VLSegmentedControl> m_seg;
    std::shared_ptr<UIImageView> m_headerBackgroundView;
    std::shared_ptr<UIActivityIndicatorView> m_activityView;
    std::shared_ptr<UIActionSheet> m_sheet;
    std::shared_ptr<UIButton> m_dynamicButton;
    std::shared_ptr<UIButton> m_rightButton;
    std::shared_ptr<UILabel> m_applyTipLabel;
    std::shared_ptr<PopupMenu> m_menuView;
    // The member the sheet or the dividend panel is about; kept while they
    // are open, whatever reloads the member list meanwhile.
    std::shared_ptr<UserInfo> m_userInfo;
    std::shared_ptr<VLDividendView> m_dividendView;
    std::shared_ptr<UIView> m_dividendModelessView;
};
