#pragma once

#include "app/Base/VLBaseTableViewController.h"
#include "ui/square/VLFriendsTableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FriendsDynamicInfo;
class UIButton;

// The dynamics of the users the logged-in user follows: the feed kept from
// the last fetch at once, then one fetch per pull and per login change,
// filtered by the friends' gender (kept in the settings for every screen).
// A row plays the feed's works from that row's work; a friend's avatar or
// name opens the friend's home page; an empty feed offers to find users to
// follow. Main thread.
class VLFriendsViewController : public VLBaseTableViewController, public VLFriendsTableViewCellDelegate {
public:
    static constexpr int kGenderCount = 4;
    static constexpr int64_t kGenderTagBase = 3000;
    static constexpr double kHeaderHeight = 30;
    static constexpr double kEmptyRowHeight = 100;
    static constexpr double kPanelHeight = 80;
    static constexpr double kTipHeight = 4;
    static constexpr double kPanelSeconds = 0.35;
    static constexpr double kDimmedAlpha = 0.3;
    // The feed's works play with this source in the analytics.
    static constexpr int64_t kPlaySourceFriends = 5;
    static constexpr const char* kCellReuseID = "friendsWorkCell";
    static constexpr const char* kLoadingText = "正在加载...";
    static constexpr const char* kLoginText = "您还没有登录，现在去登录?";
    static constexpr const char* kEmptyHint =
        "亲，您还没有歌友，建议您选择一些我们推荐的歌手进行关注，这样您的歌友动态界面就不会为空呦！";
    static constexpr const char* kFocusTitle = "立即关注推荐歌手>>";

    // One entry of the gender panel: its title, picture and the value sent.
    struct GenderEntry {
        const char* title;
        const char* image;
        int64_t gender;
    };
    static const GenderEntry& genderEntry(int index);
    // The entry whose value is the gender; 0 ("全部") for any other value.
    static int indexForGenderNum(int64_t gender);
    static std::string genderStringWithGenderNum(int64_t gender);

    VLFriendsViewController();
    ~VLFriendsViewController() override;

    void viewDidLoad() override;
    void beginToPullDownRefresh() override;

    // The section header's button, re-titled with the gender in force.
    const std::shared_ptr<UIButton>& filterBtn();
    void filterButtonClick();
    void genderBtnClick(int64_t tag);
    void touchBackground();
    void focusBtnClick();
    void didSelectUser(const std::string& uid, const std::optional<std::string>& nickname) override;

    long numberOfRowsInSection(UITableView& table, long section) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView& table, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, long section) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    int64_t gender() const { return m_gender; }
    const std::vector<std::shared_ptr<FriendsDynamicInfo>>& dynamicInfoList() const {
        return m_dynamicInfoList;
    }
    const std::shared_ptr<UIView>& filterView() const { return m_filterView; }
    const std::shared_ptr<UIView>& modelView() const { return m_modelView; }
    const std::shared_ptr<UIView>& tipView() const { return m_tipView; }

protected:
    // Asks the service for the feed of the gender in force; showFeed takes the answer.
    virtual void fetchFeed();
    void showFeed(std::vector<std::shared_ptr<FriendsDynamicInfo>> feed);
    void feedFailed();

private:
    void initTableView();
    void makeGenderPanel();
    std::shared_ptr<UIView> makeGenderItem(int index, double width);
    std::shared_ptr<UITableViewCell> emptyCell();
    void pushOnRoot(const std::shared_ptr<UIViewController>& screen);

    std::vector<std::shared_ptr<FriendsDynamicInfo>> m_dynamicInfoList;
    std::shared_ptr<UIView> m_filterView;
    std::shared_ptr<UIView> m_modelView;
    int64_t m_gender = -1;
    std::shared_ptr<UIView> m_tipView;
    std::shared_ptr<UIButton> m_filterBtn;
};
