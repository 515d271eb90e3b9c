#pragma once

#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"
#include "ui/Common/Views/VLImageLabel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UIActivityIndicatorView;
class UIButton;
class UIImage;
class UIImageView;
class UILabel;
class VLWebImageView;
struct NSNotification;

// The side menu the side container uncovers at the left of the tab screen.
// Its header shows the user (photo over a blurred copy of it, name, coin and
// shell balances with a spinner while they are fetched) and a recharge
// button; seven rows lead to tasks, friends, messages (with the unread
// badge), shake, collections, announcements and feedback; the settings
// button and the version label sit at the bottom. Rows and buttons that need
// a user ask for a login first. Each opening refreshes the notices, the
// balances and, without push notifications, the received chat messages.
// The logout takes effect here. It lives for the whole run. Main thread.
class VLLeftViewController : public UIViewController,
                             public UITableViewDataSource,
                             public UITableViewDelegate,
                             public VLImageLabelDelegate {
public:
    static constexpr int kRowCount = 7;
    static constexpr const char* kCellIdentifier = "LeftViewControllerTableViewCell";
    static constexpr double kHeaderHeight = 180;
    static constexpr double kBottomBarHeight = 50;
    // The name moves into the balances' place while nobody is logged in.
    static constexpr double kLoggedOutNameDrop = 22;
    static constexpr double kHeaderFadeSeconds = 1.0;
    static constexpr double kBlurRadiusPixels = 8;
    static constexpr double kVersionBuildSeconds = 3;
    static constexpr double kLoginFollowUpSeconds = 2;

    // A menu with its view loaded, as the root tree needs it: loading reads
    // the stored login record.
    static std::shared_ptr<VLLeftViewController> create();

    VLLeftViewController();
    ~VLLeftViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Table.
    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    // Actions.
    void clickUserPhotoEvent();
    void gotoRechargeViewController();
    void gotoSettingsView();
    void gotoLoginViewWithTip();
    void gotoLoginView();
    void versionBtnClick(UIButton& sender);
    void revertReleaseVersionString();

    // Events.
    void loginStateDidChanged(const NSNotification& notification);
    void didShowLeftSideView();
    void userInfoDidChanged();
    void qcValueChanged();
    void shellValueChanged();
    void changeStatusBarFrame();
    void layoutSubviewsDidFinished() override;

    // Header refresh.
    void updateUserInfo();
    void updateUserNameLabelPosition();

    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<UIButton>& rechargeBtn() const { return m_rechargeBtn; }
    const std::vector<std::string>& dataSource() const { return m_dataSource; }
    const std::vector<std::string>& imgSourceArr() const { return m_imgSourceArr; }
    const std::shared_ptr<VLWebImageView>& userPhotoImageView() const { return m_userPhotoImageView; }
    const std::shared_ptr<UIView>& userPhotoBackgroundClickedView() const {
        return m_userPhotoBackgroundClickedView;
    }
    const std::shared_ptr<UILabel>& userNameLabel() const { return m_userNameLabel; }
    const std::shared_ptr<VLImageLabel>& coinLabel() const { return m_coinLabel; }
    const std::shared_ptr<VLImageLabel>& shellLabel() const { return m_shellLabel; }
    const std::shared_ptr<UIButton>& setupBtn() const { return m_setupBtn; }
    const std::shared_ptr<UIButton>& versonBtn() const { return m_versonBtn; }
    const std::shared_ptr<UIActivityIndicatorView>& activityView() const { return m_activityView; }
    // Null until the first photo arrives.
    const std::shared_ptr<UIImageView>& blurredPhotoView() const { return m_blurredPhotoView; }
    const std::shared_ptr<UIImageView>& backgroundImageView() const { return m_backgroundImageView; }
    const std::shared_ptr<UIImage>& userPhoto() const { return m_userPhoto; }

private:
    void initUserInfoArea();
    void initBalanceLabels(double width);
    void initBottomButtons(double width, double height);
    void initTableView();
    void observeNotifications();
    void observeBalances();
    std::shared_ptr<VLImageLabel> makeBalanceLabel(CGRect frame, const char* picture);
    // Pushes a screen on the root navigation.
    void pushScreen(const std::shared_ptr<UIViewController>& screen);
    // Runs action when a user is logged in, else offers the login.
    void requireLogin(const std::function<void()>& action);
    void openRow(long row);
    void photoDidLoad(const std::shared_ptr<UIImage>& image);
    void blurPhoto(const std::shared_ptr<UIImage>& image);
    // The notice counts and, without push, the received chat messages.
    void refreshMessages();
    void startFetchingBalances();
    // The shake hint over the first window, on the first opening after installation only.
    void showShakeGuideOnce();
    static void stopOpusMedia();
    static std::string versionTitle(bool withBuild);
    std::weak_ptr<VLLeftViewController> weakSelf();

    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<UIButton> m_rechargeBtn;
    std::vector<std::string> m_dataSource;
    std::shared_ptr<VLWebImageView> m_userPhotoImageView;
    std::shared_ptr<UIView> m_userPhotoBackgroundClickedView;
    std::shared_ptr<UILabel> m_userNameLabel;
    std::vector<std::string> m_imgSourceArr;
    std::shared_ptr<VLImageLabel> m_coinLabel;
    std::shared_ptr<VLImageLabel> m_shellLabel;
    std::shared_ptr<UIButton> m_setupBtn;
    std::shared_ptr<UIButton> m_versonBtn;
    std::shared_ptr<UIActivityIndicatorView> m_activityView;
    std::shared_ptr<UIImageView> m_blurredPhotoView;
    std::shared_ptr<UIImageView> m_backgroundImageView;
    std::shared_ptr<UIImage> m_userPhoto;
};
