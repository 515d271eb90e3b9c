#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UITableView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UIButton;

// The settings: account settings, who may send the user messages and the
// blacklist (all three need a login); the size of the web-picture disk cache
// with the row that empties it; the about page; and, while logged in, the
// sign-out button under the last section. Staff accounts also get a button
// in the bottom bar that moves every later request to the test servers.
// Main thread, but for the cache measurement on the global pool.
class VLSettingViewController : public BaseViewController,
                                public UITableViewDataSource,
                                public UITableViewDelegate,
                                public UIActionSheetDelegate {
public:
    static constexpr const char* kAllCanChat = "所有人可以给我发消息";
    static constexpr const char* kFollowersCanChat = "只允许关注者给我发消息";

    VLSettingViewController();
    // Makes the side menu open this screen.
    static void installInNeighbours();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    long numberOfSectionsInTableView(UITableView& table) override;
    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView& table, long section) override;
    double heightForFooterInSection(UITableView& table, long section) override;
    std::shared_ptr<UIView> viewForFooterInSection(UITableView& table, long section) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) override;

    bool isAllowAllChat() const { return m_isAllowAllChat; }
    int64_t cacheSize() const { return m_cacheSize; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<UIButton>& signOutBtn() const { return m_signOutBtn; }
    // The test-environment switch; null for everyone but staff.
    const std::shared_ptr<UIButton>& switchTestModeBtn() const { return m_switchTestModeBtn; }
    std::shared_ptr<UIActionSheet> permissionSheet() const { return m_permissionSheet.lock(); }

    // Whether the login name is one of the staff names of the service profile.
    static bool isStaffLoginName(const std::string& userName);

private:
    void initTableView();
    void initSignOutBtn();
    void showSwitchTestModeBtn();
    void setupSwitchTestModeBtn();
    void fetchPermission();
    void measureCacheSize();
    void showPermissionSheet();
    void changePermission(bool allowAll);
    void permissionChanged(bool allowAll);
    void clearCache();
    void signOutBtnClick();
    void signedOut();
    static void postLoggedOut();
    void popAfterSignOut();
    void selectAccountRow(long row);
    void pushScreen(const std::shared_ptr<UIViewController>& screen);
    std::shared_ptr<VLSettingViewController> self();

    bool m_isAllowAllChat = true;
    int64_t m_cacheSize = 0;
    std::shared_ptr<UITableView> m_tableView;
    std::vector<std::string> m_dataSourceSection1;
    std::vector<std::string> m_dataSourceSection2;
    std::vector<std::string> m_dataSourceSection3;
    std::shared_ptr<UIButton> m_signOutBtn;
    std::shared_ptr<UIButton> m_switchTestModeBtn;
    std::weak_ptr<UIActionSheet> m_permissionSheet;
};
