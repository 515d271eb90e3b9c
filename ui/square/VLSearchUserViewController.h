#pragma once

#include "app/Base/VLBaseTableViewController.h"
#include "platform/foundation/NSError.h"
#include "platform/ui/UISearchBar.h"
#include "ui/Common/Views/VLActionSheet.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIButton;
class UILabel;
class UserInfo;
class VLErrorView;
class VLTableViewCellHeader;

// Finding friends: users the service recommends (followed one by one or all
// at once, another batch on request), users found by account or nickname,
// each row opening the user's home page, and invitations to friends on
// WeChat, QQ, Qzone and Weibo with a download link that names the inviter
// and the channel. Nothing is kept: every list is fetched when shown.
// Main thread.
class VLSearchUserViewController : public VLBaseTableViewController,
                                   public UISearchBarDelegate,
                                   public VLActionSheetDelegate,
                                   public VLActionSheetItemDelegate {
public:
    static constexpr unsigned long kSearchTextLimit = 50;
    static constexpr double kSearchBarHeight = 50;
    static constexpr double kHotHeaderHeight = 70;
    static constexpr double kSearchHeaderHeight = 20;
    // The search's failure code for "no user matches".
    static constexpr int64_t kNotFoundCode = 300;
    static constexpr const char* kCellIdentifier = "searchCellIdentify";
    static constexpr const char* kHeaderIdentifier = "VLTableViewCellHeaderIdentify";
    static constexpr const char* kNotFoundText = "没有搜索到该用户";
    static constexpr const char* kHotCaption = "推荐关注的人";
    static constexpr const char* kSearchCaption = "搜索结果";
    static constexpr const char* kInviteTitle = "邀请好友";
    static constexpr const char* kLoginText = "您还没有登录，现在去登录?";
    static constexpr const char* kAppName = "澜韵";
    static constexpr const char* kInviteText = "我正在#澜韵#唱歌呢，陪我一起来玩耍吧！";

    // The invitation channels in the sheet's order, with the source each link names.
    struct InviteChannel {
        const char* title;
        const char* image;
        const char* source;
    };
    static const std::vector<InviteChannel>& inviteChannels();

    VLSearchUserViewController();
    ~VLSearchUserViewController() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // Asks the service for a batch of hot users; showHotUsers takes the answer.
    virtual void getHotUserWithLoading(bool loading);
    void batchFollow();
    std::vector<std::string> uidsArrayWithHotArray() const;
    bool checkLoginState();
    void rightBtnClick(UIButton& sender) override;
    void btnClick(UIButton& sender);
    void shareUseWeiXinWithFriends(bool toFriends);
    void shareUseTencentToZone(bool toZone);
    void shareUseSina();
    // The download link of an invitation: the parameters in Base64, as sent,
    // after "/downRewriteC?s=" on the invitation host.
    static std::string sharedURLStringWithParams(const std::string& params);
    // The parameters of the logged-in user's invitation over one channel.
    static std::string inviteParamsWithSource(const std::string& source);

    bool shouldChangeTextInRange(UISearchBar& searchBar, NSRange range, const std::string& text) override;
    void searchBarTextDidBeginEditing(UISearchBar& searchBar) override;
    void searchBarTextDidEndEditing(UISearchBar& searchBar) override;
    void searchBarCancelButtonClicked(UISearchBar& searchBar) override;
    void searchBarSearchButtonClicked(UISearchBar& searchBar) override;

    long numberOfRowsInSection(UITableView& table, long section) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView& table, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, long section) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void scrollViewWillBeginDragging(UIScrollView& scrollView) override;

    void didSelectItem(VLActionSheet& sheet, long index) override;

    bool isSearching() const { return m_isSearching; }
    const std::vector<std::shared_ptr<UserInfo>>& searchArray() const { return m_searchArray; }
    const std::vector<std::shared_ptr<UserInfo>>& hotArray() const { return m_hotArray; }
    const std::shared_ptr<UISearchBar>& searchBar() const { return m_searchBar; }
    const std::shared_ptr<UIButton>& followAllBtn() const { return m_followAllBtn; }
    const std::shared_ptr<UIButton>& changeAllBtn() const { return m_changeAllBtn; }
    const std::shared_ptr<UILabel>& headerLabel() const { return m_headerLabel; }
    const std::shared_ptr<VLErrorView>& searchErrorView() const { return m_errorView; }

protected:
    // Asks the service for the users matching the text; searchAnswered or
    // searchFailed takes the answer.
    virtual void searchUserWithText(const std::string& text);
    void showHotUsers(const std::optional<nlohmann::json>& reply, bool loading);
    void searchAnswered(const std::optional<nlohmann::json>& reply);
    void searchFailed(const NSErrorPtr& error);

private:
    void initSearchBar();
    void initTableView();
    void initHeaderViews();
    void backToHotUsers();
    const std::vector<std::shared_ptr<UserInfo>>& shownArray() const;
    std::weak_ptr<VLSearchUserViewController> weakSelf();

    std::shared_ptr<UISearchBar> m_searchBar;
    bool m_isSearching = false;
    std::vector<std::shared_ptr<UserInfo>> m_searchArray;
    std::vector<std::shared_ptr<UserInfo>> m_hotArray;
    std::shared_ptr<VLErrorView> m_errorView;
    std::shared_ptr<UIButton> m_followAllBtn;
    std::shared_ptr<UIButton> m_changeAllBtn;
    std::shared_ptr<UILabel> m_headerLabel;
    std::shared_ptr<VLTableViewCellHeader> m_header;
};
